/*
 * Runs the expert draws of a project: automatic draws over every demand row, automatic replacement
 * of a declined expert, clearing the result, manual picks from an opened pool and emergency picks
 * by expert ID. Every operation that writes first passes refusal() (busy flag and audit tables),
 * then opens a PickWriter batch whose begin() reads the project's current result (mobiles,
 * experts, employer counts), writes the pool snapshot, result rows and audit rows, and ends with
 * finish(), told whether every step succeeded. typeSeek_ holds the pool of automatic and manual
 * draws, bc_ that of replacements. Manual picking needs openClassPool() or openSpecialtyPool()
 * first: they fill typeSeek_, manualRules_ and manualPending_, which manualPick() then uses.
 */
#include "DrawEngine.h"

#include "AppHome.h"
#include "CandidateRules.h"
#include "CanonicalRecord.h"
#include "ConfigIni.h"
#include "DbContext.h"
#include "DemandRow.h"
#include "DrawProgress.h"
#include "DrawProject.h"
#include "PickWriter.h"
#include "PoolSnapshot.h"
#include "RandomSource.h"
#include "ResultRow.h"
#include "Services.h"
#include "SqlRun.h"
#include "Waiter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The progress window is closed however the draw ends.
class ProgressScope {
public:
    // A null window is allowed; every call then does nothing.
    explicit ProgressScope(DrawProgress* p) : p_(p) {
        if (p_)
            p_->begin();
    }
    ~ProgressScope() {
        if (p_)
            p_->end();
    }
    void setMaximum(int m) {
        if (p_)
            p_->setMaximum(m);
    }
    void step() {
        if (p_)
            p_->step();
    }

private:
    DrawProgress* p_;
};

// The specialty, when not blank, replaces the type text; e.g. position 2, class "A", blank
// specialty, type text "301" gives "2 A 301", and trimmed() drops the trailing space when both are
// empty.
QString demandLabel(int position, const DemandRow& d) {
    QString what = d.typeNameText;
    if (!d.specialty.trimmed().isEmpty())
        what = d.specialty.trimmed();
    return QStringLiteral("%1 %2 %3").arg(position).arg(d.specialtyClass, what).trimmed();
}

// The rule inputs a pool was built under, for its stored snapshot.
QString rulesText(const DrawProject& p, const CandidatePool& pool,
                  const QList<std::pair<const char*, QString>>& demand) {
    // Demand fields come first in the caller's order, then the project's rules; the recent-draw
    // window is added only when gapDay is positive and the begin date is valid, and the pool's
    // query text ends the record.
    CanonicalRecord r;
    for (const auto& [name, value] : demand)
        r.addText(name, value);
    r.addText("city", p.city.trimmed()).add("gapDay", p.gapDay);
    if (p.gapDay > 0 && p.pbBeginDate.isValid()) {
        const auto w = CandidateRules::recentDrawWindow(p);
        r.addTime("windowFrom", w.from).addTime("windowTo", w.to);
    }
    r.add("cap", p.num3)
        .addList("avoidedUnits", p.avoidedUnits)
        .addList("avoidedExperts", p.avoidedExperts)
        .addText("query", pool.sql().displayText());
    return QString::fromUtf8(r.text());
}

// A null type gives an empty text instead of the "0" that toInt() would make of it.
QString typeNameText(const QVariant& typeName) {
    return typeName.isNull() ? QString() : QString::number(typeName.toInt());
}

// Candidates whose mobile number is already in the project's result leave the
// pool, each with an audit row that shows the pool it was taken from.
void leaveOutDuplicates(CandidatePool& pool, const QSet<QString>& mobiles, const DrawLogEntry& base,
                        std::vector<DrawLogEntry>* rows) {
    // The pool is described once, before removeMobiles(), so every removed candidate's row shows
    // the pool as it was when they were taken out; the note keeps the matching mobile key.
    DrawLogEntry before = base;
    before.outcome = drawOutcomeText(DrawOutcome::DuplicateMobile);
    before.describePool(pool);
    for (const Candidate& c : pool.removeMobiles(mobiles)) {
        DrawLogEntry e = before;
        e.expertID = c.expertID;
        e.note = c.mobileKey;
        rows->push_back(std::move(e));
    }
}

} // namespace

// Marks the engine busy for the length of one operation.
class DrawEngine::BusyScope {
public:
    // Sets the flag on construction and clears it on destruction, so every return path of an
    // operation frees the engine again.
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }

private:
    bool& busy_;
};

DrawEngine::DrawEngine(const DbContext& db) : db_(db) {}
DrawEngine::~DrawEngine() = default;

// Each probe selects the needed columns with WHERE 1=0: it returns no rows but fails when the
// table or any listed column is missing. The names of failing tables are joined and cached; an
// empty result means every table passed.
QString DrawEngine::checkAuditTables() {
    const QList<std::pair<QString, QStringList>> needed{
        {"DrawLog", QStringList{"id"} + DrawLogEntry::columns()},
        {"DrawPool", QStringList{"id"} + PoolSnapshot::columns()},
        {"DrawLogHead", {"id", "lastId", "headHash"}},
        {"ProjectSpeciality", {"id"}}};
    QStringList missing;
    for (const auto& [table, columns] : needed) {
        QSqlQuery q(db_.connection());
        if (!q.exec("SELECT " + columns.join(", ") + " FROM " + table + " WHERE 1=0"))
            missing << table;
    }
    missingAuditTables_ = missing.join(QStringLiteral("、"));
    auditChecked_ = true;
    return missingAuditTables_;
}

QString DrawEngine::missingAuditTablesMessage(const QString& missing) {
    return QStringLiteral("数据库缺少抽取记录所需的表或列（%1），不能进行专家抽取。"
                          "请按 panelpick-initdb 建立的数据库结构补齐后再抽取。")
        .arg(missing);
}

// Busy is tested first; the table check runs only once per engine unless checkAuditTables() is
// called again, so tables added later are seen only after that call.
std::optional<DrawEngine::Outcome> DrawEngine::refusal() {
    if (busy_)
        return Outcome{Status::Refused, kBusy};
    if (!auditChecked_)
        checkAuditTables();
    if (!missingAuditTables_.isEmpty())
        return Outcome{Status::Refused, missingAuditTablesMessage(missingAuditTables_)};
    return std::nullopt;
}

DrawLogEntry DrawEngine::entryFor(const QString& billID, DrawKind kind, DrawOutcome outcome) const {
    return DrawLogEntry::stamped(db_.currentUser(), billID, kind, outcome);
}

// *has is true when at least one demand row exists; a failed query leaves *has untouched and
// returns Failed.
DrawEngine::Outcome DrawEngine::hasDemand(const QString& billID, bool* has) {
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    QString error;
    if (!RunBound(q, "SELECT * FROM ProjectSpeciality where billID = ?", {billID}, &error))
        return {Status::Failed, error};
    *has = q.next();
    return {};
}

DrawEngine::Outcome DrawEngine::runDraw(const QString& billID) {
    if (auto refused = refusal())
        return *refused;
    BusyScope busy(busy_);
    QSqlDatabase db = db_.connection();
    ProgressScope progress(progress_);
    Services::waiter().wait(200);

    // Stays 5 when the sum query fails, whose error is ignored; becomes 0 when the project has no
    // demand rows.
    int maximum = 5;
    {
        QSqlQuery q(db);
        if (RunBound(q,
                     "SELECT billID, Sum(num) as abc FROM ProjectSpeciality where billID = ? "
                     "group by billID",
                     {billID}, nullptr))
            maximum = q.next() ? q.value(1).toInt() : 0;
    }
    progress.setMaximum(maximum);

    QString error;
    std::vector<DemandRow> rows;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!RunBound(q, "SELECT * FROM ProjectSpeciality where billID = ? order by id", {billID},
                      &error))
            return {Status::Failed, error};
        const QSqlRecord rec = q.record();
        const int fId = rec.indexOf("id");
        const int fClass = rec.indexOf("specialtyClass");
        const int fType = rec.indexOf("typeName");
        const int fText = rec.indexOf("typeNameText");
        const int fSpecialty = rec.indexOf("specialty");
        const int fNum = rec.indexOf("num");
        while (q.next())
            rows.push_back({q.value(fId).toLongLong(), q.value(fClass).toString(), q.value(fType),
                            q.value(fText).toString(), q.value(fSpecialty).toString(),
                            q.value(fNum).toInt()});
    }

    DrawProject project;
    if (!DrawProject::OpenProject(db, billID, &project, &error))
        return {Status::Failed, error};
    const CandidateRules rulesOf(db_.dialect());
    // Built once and shared by every demand row's query.
    const BoundSql exclusion = rulesOf.BuildExclusionClause(project);

    PickWriter writer(db_);
    for (size_t i = 0; i < rows.size(); ++i) {
        const DemandRow& d = rows[i];
        const CandidateRules::Demand demand = rulesOf.forDemandRow(d, billID);
        // The pool is reopened per demand row and kept across that row's num picks; each pick
        // removes its expert from it.
        if (!typeSeek_.open(db, CandidateRules::fullQuery(demand.head, demand.clause, exclusion),
                            &error))
            return {Status::Failed, error};
        const QString rules = rulesText(project, typeSeek_,
                                        {{"class", d.specialtyClass},
                                         {"typeName", typeNameText(d.typeName)},
                                         {"industry", d.specialty.trimmed()}});
        const QString label = demandLabel(static_cast<int>(i) + 1, d);
        // Each pick is its own PickWriter batch, so a failure returns at once while earlier picks
        // stay written. Progress steps even when nobody was drawn; the pause follows only a real
        // draw.
        for (int n = 0; n < d.num; ++n) {
            bool drawn = false;
            if (!pickForDemandRow(writer, d, label, project, rules, &drawn, &error))
                return {Status::Failed, error};
            if (drawn)
                Services::waiter().wait(kPacingMs);
            progress.step();
        }
    }
    return {};
}

bool DrawEngine::pickForDemandRow(PickWriter& writer, const DemandRow& d, const QString& label,
                                  const DrawProject& project, const QString& rules, bool* drawn,
                                  QString* error) {
    *drawn = false;
    CandidatePool& pool = typeSeek_;
    PickWriter::Result result;
    // writeSnapshot() stores the snapshot only on the first pick from this pool; later picks of
    // the row reuse its id.
    bool ok = writer.begin(project.billID, &result, error) &&
              writer.writeSnapshot(pool, project.billID, drawKindText(DrawKind::Initial), d.id,
                                   rules, error);
    // The batch is ended as failed, and finish()'s answer is what the caller gets.
    if (!ok)
        return writer.finish(false, error);

    DrawLogEntry base = entryFor(project.billID, DrawKind::Initial, DrawOutcome::Picked);
    base.demandRow = label;
    base.demandID = d.id;
    // Each event row copies the base and describes the pool as it stands at that moment, so rows
    // written after removals show the smaller pool.
    auto event = [&](DrawOutcome outcome) {
        DrawLogEntry e = base;
        e.outcome = drawOutcomeText(outcome);
        e.describePool(pool);
        return e;
    };
    std::vector<DrawLogEntry> rows;
    // Candidates sharing a mobile number with the result leave before any choice, so they can be
    // neither designated nor drawn.
    leaveOutDuplicates(pool, result.mobiles, base, &rows);

    // A designated candidate is taken before any random draw; randomIndex then stays empty, so the
    // Picked row carries no random index.
    std::optional<int> taken = pool.firstDesignated();
    std::optional<int> randomIndex;
    if (!taken && !pool.isEmpty()) {
        randomIndex = pool.randomIndex(Services::random());
        // The cap counts the employer's rows in the result, a missing
        // employer together with the empty one.
        while (project.num3 > 0 && randomIndex) {
            const Candidate& c = pool.at(*randomIndex);
            const QString employer = c.employerText();
            if (result.employers.value(employer) < project.num3)
                break;
            DrawLogEntry rejected = event(DrawOutcome::CapRejected);
            rejected.randomIndex = randomIndex;
            rejected.expertID = c.expertID;
            rejected.note = employer;
            rows.push_back(std::move(rejected));
            pool.removeEmployer(employer);
            randomIndex.reset();
            if (!pool.isEmpty())
                randomIndex = pool.randomIndex(Services::random());
        }
        // Empty when the cap emptied the pool, which gives the Nobody row below.
        taken = randomIndex;
    }
    if (taken) {
        DrawLogEntry picked = event(DrawOutcome::Picked);
        picked.randomIndex = randomIndex;
        picked.expertID = pool.at(*taken).expertID;
        rows.push_back(std::move(picked));
        ResultRow row;
        row.billID = project.billID;
        row.expert = pool.at(*taken);
        row.specialtyClass = d.specialtyClass;
        row.icno = d.typeNameText;
        row.reType = QString::number(d.typeName.toInt());
        row.reClass = d.specialty;
        ok = writer.appendResult(row, error);
    } else {
        rows.push_back(event(DrawOutcome::Nobody));
    }
    // Audit rows go in the order they arose, after the result row; once one step fails, the
    // remaining appends are skipped.
    for (DrawLogEntry& e : rows)
        ok = ok && writer.appendEntry(e, error);
    if (!writer.finish(ok, error))
        return false;
    // The picked candidate leaves the pool only after the batch was finished, so the row's next
    // pick cannot draw them again.
    if (taken) {
        pool.removeAt(*taken);
        *drawn = true;
    }
    return true;
}

DrawEngine::Outcome DrawEngine::drawReplacement(const QString& mobile, const QString& billID,
                                                QString* result) {
    // Cleared first, so every refused, skipped or failed return leaves an empty result.
    result->clear();
    if (auto refused = refusal())
        return *refused;
    // With automatic replacement off, success is returned without drawing anything.
    if (!ConfigIni::readBool("COMSET", "AutoBC", false))
        return {};
    BusyScope busy(busy_);
    QSqlDatabase db = db_.connection();
    QString error;
    QString cls, icno, reType, reClass, declinedID;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!RunBound(q, "Select * from ProJectlist where Mobile = ? and billid = ?",
                      {mobile, billID}, &error))
            return {Status::Failed, error};
        if (q.next()) {
            const QSqlRecord rec = q.record();
            cls = q.value(rec.indexOf("specialtyClass")).toString();
            icno = q.value(rec.indexOf("ICNO")).toString();
            reType = q.value(rec.indexOf("reType")).toString();
            reClass = q.value(rec.indexOf("reClass")).toString();
            declinedID = q.value(rec.indexOf("expertID")).toString();
        }
    }
    if (cls != CandidateRules::kTechnical && cls != CandidateRules::kEconomic &&
        cls != CandidateRules::kCost)
        return {};

    DrawProject project;
    if (!DrawProject::OpenProject(db, billID, &project, &error))
        return {Status::Failed, error};
    const CandidateRules rulesOf(db_.dialect());
    BoundSql head, clause;
    QString usedType, usedClass;
    // Technical replacements use the type and class the rule returns, which may differ from the
    // declined row's; the other classes enforce the employer cap inside the query instead of by
    // redrawing.
    if (cls == CandidateRules::kTechnical) {
        const auto rule = rulesOf.forTechnicalReplacement(project, reType, reClass);
        if (!rule.valid)
            return {Status::Failed, QStringLiteral("评标专业编号无效：%1").arg(reType)};
        head = rule.head;
        clause = rule.clause;
        usedType = rule.reType;
        usedClass = rule.reClass;
    } else {
        head = CandidateRules::classHead();
        if (project.num3 > 0)
            head += CandidateRules::capClause(billID, project.num3);
        clause = rulesOf.byClass(cls, billID);
    }
    const BoundSql exclusion = rulesOf.BuildExclusionClause(project);
    if (!bc_.open(db, CandidateRules::fullQuery(head, clause, exclusion), &error))
        return {Status::Failed, error};
    const QString rules = rulesText(project, bc_,
                                    {{"class", cls},
                                     {"declinedExpert", declinedID},
                                     {"declinedMobile", mobile},
                                     {"typeName", usedType},
                                     {"industry", usedClass}});

    PickWriter writer(db_);
    PickWriter::Result current;
    bool ok = writer.begin(billID, &current, &error) &&
              writer.writeSnapshot(bc_, billID, drawKindText(DrawKind::Replacement), std::nullopt,
                                   rules, &error);
    DrawLogEntry base = entryFor(billID, DrawKind::Replacement, DrawOutcome::Picked);
    base.demandRow = QStringLiteral("%1 %2").arg(declinedID, mobile);
    std::vector<DrawLogEntry> rows;
    std::optional<QString> drawnMobile;
    // When begin() or the snapshot failed, no audit row is built and finish() below is told of the
    // failure.
    if (ok) {
        leaveOutDuplicates(bc_, current.mobiles, base, &rows);
        DrawLogEntry e = base;
        e.describePool(bc_);
        // Nobody is logged when the pool is empty or when the result read by begin() has no rows.
        if (bc_.isEmpty() || current.rows == 0) {
            e.outcome = drawOutcomeText(DrawOutcome::Nobody);
        } else {
            const int k = bc_.randomIndex(Services::random());
            e.randomIndex = k;
            e.expertID = bc_.at(k).expertID;
            ResultRow row;
            row.billID = billID;
            row.expert = bc_.at(k);
            row.specialtyClass = cls;
            row.sms = ResultRow::kAutomaticReplacement;
            row.icno = icno;
            row.reType = usedType;
            row.reClass = usedClass;
            ok = writer.appendResult(row, &error);
            drawnMobile = row.expert.mobileText();
        }
        rows.push_back(std::move(e));
    }
    for (DrawLogEntry& e : rows)
        ok = ok && writer.appendEntry(e, &error);
    ok = writer.finish(ok, &error);
    // The pool is closed whatever the outcome; a later replacement opens a new one.
    bc_.close();
    if (!ok)
        return {Status::Failed, error};
    *result = drawnMobile ? *drawnMobile : kShortOfExperts;
    return {};
}

DrawEngine::Outcome DrawEngine::clearResult(const QString& billID) {
    if (auto refused = refusal())
        return *refused;
    BusyScope busy(busy_);
    PickWriter writer(db_);
    QString error;
    // No result is needed here, so begin() is given none.
    bool ok = writer.begin(billID, nullptr, &error);
    if (ok) {
        QSqlQuery q(db_.connection());
        ok = RunBound(q, "delete from projectlist where BillID = ?", {billID}, &error);
        DrawLogEntry e = entryFor(billID, DrawKind::Redraw, DrawOutcome::Cleared);
        // The note holds the number of deleted rows, or 0 when the delete failed.
        e.note = QString::number(ok ? q.numRowsAffected() : 0);
        ok = ok && writer.appendEntry(e, &error);
    }
    if (!writer.finish(ok, &error))
        return {Status::Failed, error};
    return {};
}

DrawEngine::Outcome DrawEngine::openClassPool(const QString& billID,
                                              const QString& specialtyClass) {
    QString message;
    if (auto refused = refusal())
        return *refused;
    // No type number: the pool is chosen by class alone.
    if (!openManualPool(billID, specialtyClass, std::nullopt, kClassPoolLog, &message))
        return {Status::Failed, message};
    return {};
}

DrawEngine::Outcome DrawEngine::openSpecialtyPool(const QString& billID, const QString& typeName) {
    if (auto refused = refusal())
        return *refused;
    bool isNumber = false;
    // A non-numeric type is passed on as no number, which openManualPool() turns into a failure
    // with a log file.
    const int t = typeName.trimmed().toInt(&isNumber);
    QString message;
    if (!openManualPool(billID, QString(), isNumber ? std::optional<int>(t) : std::nullopt,
                        kSpecialtyPoolLog, &message))
        return {Status::Failed, message};
    return {};
}

// The log file name chooses the mode: the specialty log means a pool by type number, any other
// means by class. manualPending_ is emptied first so rows from an earlier pool are not written
// with this one.
bool DrawEngine::openManualPool(const QString& billID, const QString& specialtyClass,
                                std::optional<int> typeName, const QString& logFile,
                                QString* message) {
    BusyScope busy(busy_);
    const bool bySpecialty = logFile == kSpecialtyPoolLog;
    QSqlDatabase db = db_.connection();
    manualPending_.clear();
    QString error;
    DrawProject project;
    bool ok = DrawProject::OpenProject(db, billID, &project, &error);
    const CandidateRules rulesOf(db_.dialect());
    const BoundSql head =
        bySpecialty ? CandidateRules::specialtyHead(true) : CandidateRules::classHead(true);
    const BoundSql clause = bySpecialty ? rulesOf.bySpecialty(typeName.value_or(0), billID)
                                        : rulesOf.byClass(specialtyClass, billID);
    // The query is built even when the project failed to open, so the log written below can show
    // it.
    const BoundSql full =
        CandidateRules::fullQuery(head, clause, rulesOf.BuildExclusionClause(project));
    if (ok && bySpecialty && !typeName) {
        ok = false;
        error = QStringLiteral("not a specialty number");
    }
    PickWriter::Result result;
    // The result is read without a batch; it only decides which candidates leave the pool now.
    ok = ok && typeSeek_.open(db, full, &error) &&
         PickWriter::readResult(db_, billID, &result, &error);
    if (ok) {
        manualRules_ = rulesText(project, typeSeek_,
                                 {{"class", specialtyClass},
                                  {"typeName", typeName ? QString::number(*typeName) : QString()}});
        // The duplicate rows are kept until manualPick(), because no batch is open here and the
        // snapshot they must reference does not yet exist.
        leaveOutDuplicates(typeSeek_, result.mobiles,
                           entryFor(billID, DrawKind::Manual, DrawOutcome::DuplicateMobile),
                           &manualPending_);
        return true;
    }
    // On failure the pool is closed and the query with its error overwrites the log file; the
    // message names only the file.
    typeSeek_.close();
    const QString path = AppHome::path(logFile);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        f.write((full.displayText() + "\n-- " + error + "\n").toUtf8());
    const QString name = QFileInfo(logFile).fileName();
    *message =
        QStringLiteral("系统发生严重错误，请将log文件夹下%1传给软件供应商为您解决问题").arg(name);
    return false;
}

// Returns -1 when busy or the pool is empty; otherwise the drawn index becomes the current
// candidate.
int DrawEngine::moveToRandomCandidate() {
    if (busy_ || typeSeek_.isEmpty())
        return -1;
    typeSeek_.setCurrentIndex(typeSeek_.randomIndex(Services::random()));
    return typeSeek_.currentIndex();
}

void DrawEngine::removeCurrentCandidate() {
    if (busy_)
        return;
    typeSeek_.removeCurrent();
}

DrawEngine::Outcome DrawEngine::manualPick(const QString& billID, const QString& specialtyClass,
                                           const QString& icno, const QString& reType) {
    if (auto refused = refusal())
        return *refused;
    const Candidate* c = typeSeek_.current();
    if (!c)
        return {Status::Refused, kNoCandidate};
    BusyScope busy(busy_);
    // Copied, because the batch below changes the pool before the candidate is used again.
    const Candidate picked = *c;
    const int index = typeSeek_.currentIndex();
    PickWriter writer(db_);
    PickWriter::Result result;
    QString error;
    bool ok = writer.begin(billID, &result, &error) &&
              writer.writeSnapshot(typeSeek_, billID, drawKindText(DrawKind::Manual), std::nullopt,
                                   manualRules_, &error);
    std::vector<DrawLogEntry> rows;
    // The pending rows learn their snapshot id and hash only now that writeSnapshot() has made
    // sure the snapshot exists.
    for (DrawLogEntry e : manualPending_) {
        e.poolID = typeSeek_.snapshotRow();
        e.poolSnapshotHash = typeSeek_.snapshotHash();
        e.demandRow = icno;
        rows.push_back(std::move(e));
    }
    // Put into the result by someone else since the pool was read.
    const bool alreadyIn =
        result.experts.contains(picked.expertID) ||
        (!picked.mobileKey.isEmpty() && result.mobiles.contains(picked.mobileKey));
    DrawLogEntry e = entryFor(billID, DrawKind::Manual,
                              alreadyIn ? DrawOutcome::DuplicateMobile : DrawOutcome::Picked);
    e.demandRow = icno;
    e.describePool(typeSeek_);
    e.expertID = picked.expertID;
    if (alreadyIn) {
        e.note = picked.mobileKey;
    } else {
        e.randomIndex = index;
        ResultRow row;
        row.billID = billID;
        row.expert = picked;
        row.specialtyClass = specialtyClass;
        row.icno = icno;
        row.reType = reType;
        ok = ok && writer.appendResult(row, &error);
    }
    rows.push_back(std::move(e));
    for (DrawLogEntry& row : rows)
        ok = ok && writer.appendEntry(row, &error);
    if (!writer.finish(ok, &error))
        return {Status::Failed, error};
    // Pending rows are dropped only after a successful finish(), so a failed batch keeps them for
    // the next try.
    manualPending_.clear();
    typeSeek_.removeAt(index);
    // A candidate already in the result is logged and leaves the pool, but the caller is told
    // Refused.
    if (alreadyIn)
        return {Status::Refused, kAlreadyInResult};
    // Whoever else in the pool has the picked expert's number is no longer
    // eligible; the next pick logs them.
    DrawLogEntry base = entryFor(billID, DrawKind::Manual, DrawOutcome::DuplicateMobile);
    base.demandRow = icno;
    if (!picked.mobileKey.isEmpty())
        leaveOutDuplicates(typeSeek_, {picked.mobileKey}, base, &manualPending_);
    return {};
}

DrawEngine::Outcome DrawEngine::emergencyPick(const QString& billID, const QString& expertID) {
    if (auto refused = refusal())
        return *refused;
    BusyScope busy(busy_);
    PickWriter writer(db_);
    PickWriter::Result result;
    QString error;
    bool ok = writer.begin(billID, &result, &error);
    // The expert as the register holds him at this moment.
    Candidate expert;
    bool found = false;
    if (ok) {
        QSqlQuery q(db_.connection());
        q.setForwardOnly(true);
        ok = RunBound(q, "select expertID, Mobile, specialtyClass from expert where expertID = ?",
                      {expertID}, &error);
        if (ok && q.next()) {
            found = true;
            expert.expertID = q.value(0).toString();
            expert.mobile = q.value(1);
            expert.mobileKey = expert.mobile.toString().trimmed();
            expert.specialtyClass = q.value(2).toString();
        }
    }
    QString refusal;
    // Refusals are checked in order: not in the register, expert already in the result, then
    // mobile already in the result.
    if (ok && !found)
        refusal = kNotInRegister.arg(expertID);
    else if (ok && result.experts.contains(expert.expertID))
        refusal = kAlreadyInResult;
    else if (ok && !expert.mobileKey.isEmpty() && result.mobiles.contains(expert.mobileKey))
        refusal = kMobileInResult.arg(expert.mobileKey);
    if (!refusal.isEmpty()) {
        // A refused pick ends its batch as failed and writes nothing; the refusal text replaces
        // any error.
        writer.finish(false, nullptr);
        return {Status::Refused, refusal};
    }
    // No pool or snapshot is involved: the audit row names only the expert and the emergency
    // label.
    if (ok) {
        ResultRow row;
        row.billID = billID;
        row.expert = expert;
        row.specialtyClass = expert.specialtyClass;
        row.icno = kEmergencyLabel;
        ok = writer.appendResult(row, &error);
        DrawLogEntry e = entryFor(billID, DrawKind::Emergency, DrawOutcome::Picked);
        e.demandRow = kEmergencyLabel;
        e.expertID = expert.expertID;
        ok = ok && writer.appendEntry(e, &error);
    }
    if (!writer.finish(ok, &error))
        return {Status::Failed, error};
    return {};
}
