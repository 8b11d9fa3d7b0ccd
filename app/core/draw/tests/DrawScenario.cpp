/*
 * Builds the rows a draw reads in a fresh database of one engine, and reads back what the code
 * under test wrote, all through the one TestDatabase the scenario owns. Inserts are wrapped in
 * EXPECT_TRUE, so a failed statement records a failure but lets the test go on; several also
 * stream the database's error text into that failure. The readers (resultColumn, scalar,
 * rehashChain's select) use the same connection, so they see every row a draw has written. The
 * header pairs dropAuditTriggers with rehashChain, which updates DrawLog and DrawLogHead rows
 * directly.
 */
#include "DrawScenario.h"

#include "DMsys.h"
#include "DrawLogEntry.h"
#include "TempHome.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// engine_ is kept only so dropAuditTriggers can choose between the two trigger layouts; each
// scenario gets its own TestDatabase.
DrawScenario::DrawScenario(DbEngine engine)
    : engine_(engine), db_(std::make_unique<TestDatabase>(engine)) {}

void DrawScenario::expert(const Expert& e) {
    // An invalid employer becomes "单位" followed by the ID, so experts get distinct units unless a
    // test shares one; for ID 0001 this gives 单位0001, the value EmergencyPick expects in the
    // result row.
    const QVariant employer = e.employer.isValid() ? e.employer : QVariant("单位" + e.id);
    // Name, TEL and Mobile are derived from the ID (专家0001, 025-0001, mobileOf("0001")), so tests
    // can predict them without storing them.
    EXPECT_TRUE(db_->exec("insert into expert (expertID, expertName, TEL, Mobile, Employer, "
                          "specialty, specialtyClass, City, enabled, ischeck) values (?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?)",
                          {e.id, "专家" + e.id, "025-" + e.id, mobileOf(e.id), employer, e.industry,
                           e.cls, e.city, e.enabled, e.ischeck}))
        << db_->error().toStdString();
    // One link row per listed specialty. A repeated entry such as {21, 21} inserts two identical
    // rows, which the search test relies on.
    for (int t : e.specialties)
        EXPECT_TRUE(
            db_->exec("insert into expertSpecialtyType (eid, tid) values (?, ?)", {e.id, t}));
}

void DrawScenario::project(const QString& bill, const QDateTime& evaluation, int gapDay, int num3,
                           const QString& city, const QVariant& typeName,
                           const QString& specialty) {
    // Start and end date both take the evaluation time, and IsSave is fixed at 0. An invalid
    // typeName is bound as a null of type int, so the column gets a typed NULL.
    EXPECT_TRUE(db_->exec("insert into project (BillID, ProJectName, PBBeginDate, PBENDDate, city, "
                          "gap_day, num3, TypeName, specialty, IsSave) values (?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, 0)",
                          {bill, "项目" + bill, evaluation, evaluation, city, gapDay, num3,
                           typeName.isValid() ? typeName : QVariant(QMetaType::fromType<int>()),
                           specialty}))
        << db_->error().toStdString();
}

void DrawScenario::demand(const QString& bill, const QString& cls, const QVariant& typeName,
                          const QString& typeNameText, const QString& specialty, int num) {
    // AgreeNum and finishNum start at 0 for every demand row.
    EXPECT_TRUE(
        db_->exec("insert into ProjectSpeciality (billID, specialtyClass, typeName, "
                  "typeNameText, specialty, num, AgreeNum, finishNum) values (?, ?, ?, ?, "
                  "?, ?, 0, 0)",
                  {bill, cls, typeName.isValid() ? typeName : QVariant(QMetaType::fromType<int>()),
                   typeNameText, specialty, num}))
        << db_->error().toStdString();
}

void DrawScenario::avoidUnit(const QString& bill, const QString& unit) {
    EXPECT_TRUE(
        db_->exec("insert into projectHbdw (BillID, bidderName) values (?, ?)", {bill, unit}));
}

void DrawScenario::avoidExpert(const QString& bill, const QString& expertID) {
    EXPECT_TRUE(db_->exec("insert into ProjectHbExpert (BillID, expertID) values (?, ?)",
                          {bill, expertID}));
}

void DrawScenario::drawn(const QString& bill, const QString& expertID, const QString& cls,
                         const QString& reType, const QString& reClass, const QString& icno) {
    // The employer is read back from the register so the result row matches it. For an unknown
    // expertID the query finds no row and employer stays an invalid QVariant, which is bound as it
    // is.
    QSqlQuery q(db_->dm().ADOCon());
    q.prepare("select Employer from expert where expertID = ?");
    q.addBindValue(expertID);
    QVariant employer;
    if (q.exec() && q.next())
        employer = q.value(0);
    // state 待联系, the flags ischeck, pf and dialcount at 1 and an empty sms are the values the pick
    // tests expect of a freshly drawn row.
    EXPECT_TRUE(db_->exec("insert into ProjectList (billid, expertID, expertName, Mobile, "
                          "Employer, specialtyClass, state, ischeck, pf, dialcount, sms, ICNO, "
                          "reType, reClass) values (?, ?, ?, ?, ?, ?, '待联系', 1, 1, 1, '', ?, "
                          "?, ?)",
                          {bill, expertID, "专家" + expertID, mobileOf(expertID), employer, cls,
                           icno, reType, reClass}))
        << db_->error().toStdString();
}

void DrawScenario::setAutoReplacement(bool on) {
    // Replaces the whole file with this one section, so any other setting a test wrote there is
    // lost.
    db_->home().write("Config.Ini", on ? "[COMSET]\nAutoBC=1\n" : "[COMSET]\nAutoBC=0\n");
}

QStringList DrawScenario::resultColumn(const QString& bill, const QString& column) {
    QStringList out;
    QSqlQuery q(db_->dm().ADOCon());
    // column is pasted into the SQL text rather than bound, so only a column name may be passed.
    // Ordering by id is what the header treats as write order.
    q.prepare("select " + column + " from ProjectList where billid = ? order by id");
    q.addBindValue(bill);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList DrawScenario::resultIDs(const QString& bill) {
    return resultColumn(bill, "expertID");
}

QVariant DrawScenario::scalar(const QString& sql, const QVariantList& values) {
    return db_->scalar(sql, values);
}

// Runs the text unprepared. A failure both records a nonfatal test failure and returns false, so
// callers can ASSERT on it as well.
bool DrawScenario::execDirect(const QString& sql) {
    QSqlQuery q(db_->dm().ADOCon());
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << q.lastError().text().toStdString();
    return ok;
}

void DrawScenario::dropAuditTriggers() {
    // Postgres uses one trigger per audit table; the other engines use two per table, one for
    // updates and one for deletes.
    if (engine_ == DbEngine::Postgres) {
        execDirect("drop trigger DrawLog_no_change on DrawLog");
        execDirect("drop trigger DrawPool_no_change on DrawPool");
    } else {
        for (const char* t :
             {"DrawLog_no_update", "DrawLog_no_delete", "DrawPool_no_update", "DrawPool_no_delete"})
            execDirect(QStringLiteral("drop trigger %1").arg(t));
    }
}

void DrawScenario::rehashChain() {
    QSqlQuery q(db_->dm().ADOCon());
    // ASSERT_TRUE returns from this void function on failure, leaving the chain untouched.
    ASSERT_TRUE(q.exec("select * from DrawLog order by id"));
    // All rows are read before any is updated, so the select is never iterated while its table
    // changes.
    QString prev(64, '0');
    std::vector<DrawLogEntry> rows;
    while (q.next())
        rows.push_back(DrawLogEntry::fromRecord(q.record()));
    // Each row links to the previous row's new hash, and computeHash runs after prevHash is set so
    // the new link is covered. For rows 1 and 2: row 1 gets the 64-'0' start and hash H1, row 2
    // gets prevHash H1 and hash H2.
    for (DrawLogEntry& e : rows) {
        e.prevHash = prev;
        e.rowHash = e.computeHash();
        prev = e.rowHash;
        ASSERT_TRUE(db_->exec("update DrawLog set prevHash = ?, rowHash = ? where id = ?",
                              {e.prevHash, e.rowHash, e.id}));
    }
    // The head takes the last row's hash; with no rows it gets the 64-'0' start value.
    ASSERT_TRUE(db_->exec("update DrawLogHead set headHash = ? where id = 1", {prev}));
}
