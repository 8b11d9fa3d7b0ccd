/*
 * Runs one draw of a project's bidding agency. chooseCategory loads the agency names of a
 * category, start sets the spin going, and each step shows a random index into that list. pick
 * ends the spin and records the list as a pool snapshot together with an AgencyChosen log entry,
 * in one PickWriter transaction. The category, list, shown index and the spinning and picked flags
 * make up the shared state. Once a spin is running or a pick is recorded, chooseCategory leaves
 * the list alone, so the snapshot always matches what was drawn from.
 */
#include "AgencyDrawSession.h"

#include "CandidatePool.h"
#include "CanonicalRecord.h"
#include "DbContext.h"
#include "DrawLogEntry.h"
#include "PickWriter.h"
#include "PoolSnapshot.h"
#include "RandomSource.h"
#include "Services.h"
#include "SqlRun.h"

#include <QSqlQuery>

namespace {

// The same bound query both reads the list and appears in rulesText, so the snapshot records
// exactly the query that built the list. The category is bound three times, once for each category
// column.
BoundSql agenciesOf(const QString& category) {
    return BoundSql("Select dlName from dl where dlType = ? or dltype2 = ? or dltype3 = ? "
                    "order by dlName",
                    {category, category, category});
}

} // namespace

AgencyDrawSession::AgencyDrawSession(const DbContext& db, const QString& billID)
    : db_(db), billID_(billID) {}

bool AgencyDrawSession::chooseCategory(const QString& category, QString* error) {
    // The list a running or finished draw was made from stays as it was.
    if (spinning_ || picked_)
        return true;
    category_ = category;
    agencies_.clear();
    // The shown index is reset so that an index into the old list is never shown against the new
    // one.
    current_ = -1;
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    if (!RunBound(q, agenciesOf(category), error))
        return false;
    while (q.next()) {
        // A nameless agency could be drawn but not handed to the project.
        const QString name = q.value(0).toString();
        if (!name.isEmpty())
            agencies_ << name;
    }
    return true;
}

QString AgencyDrawSession::start() {
    if (category_.isEmpty())
        return kNoCategory;
    if (!picked_)
        spinning_ = true;
    return {};
}

QString AgencyDrawSession::step() {
    if (!spinning_)
        return shown();
    // An empty list gives -1, so shown() is empty and the random source is never asked for a
    // number below 0.
    current_ = agencies_.isEmpty() ? -1
                                   : static_cast<int>(Services::random().below(
                                         static_cast<std::uint32_t>(agencies_.size())));
    return shown();
}

QString AgencyDrawSession::shown() const {
    return current_ >= 0 && current_ < agencies_.size() ? agencies_[current_] : QString();
}

QString AgencyDrawSession::rulesText() const {
    CanonicalRecord r;
    r.addText("category", category_).addText("query", agenciesOf(category_).displayText());
    return QString::fromUtf8(r.text());
}

bool AgencyDrawSession::pick(QString* error) {
    // The spin stops and the old result is cleared before anything is written, so a failed write
    // leaves no result.
    spinning_ = false;
    result_.clear();
    // With nothing shown, the draw counts as picked with an empty result, and no snapshot or log
    // row is written.
    if (current_ < 0) {
        picked_ = true;
        return true;
    }
    PoolSnapshot snapshot;
    snapshot.billID = billID_;
    snapshot.drawKind = drawKindText(DrawKind::Agency);
    snapshot.rules = rulesText();
    snapshot.candidates = agencies_;
    // The hash is computed over the filled snapshot before it is written. The log row repeats the
    // hash so the audit can compare the two.
    snapshot.snapshotHash = snapshot.computeHash();

    PickWriter writer(db_);
    // The calls are chained so that a failed begin skips writeSnapshot, and a failure anywhere
    // skips appendEntry. finish then receives the overall outcome.
    bool ok = writer.begin(billID_, nullptr, error) && writer.writeSnapshot(snapshot, error);
    DrawLogEntry e = DrawLogEntry::stamped(db_.currentUser(), billID_, DrawKind::Agency,
                                           DrawOutcome::AgencyChosen);
    e.demandRow = category_;
    // The pool id is read from the snapshot after writeSnapshot has run.
    e.poolID = snapshot.id;
    e.poolSnapshotHash = snapshot.snapshotHash;
    e.poolSize = static_cast<int>(agencies_.size());
    e.poolFingerprint = CandidatePool::fingerprintOf(agencies_);
    // The audit checks that the note equals the list entry at this index.
    e.randomIndex = current_;
    e.note = shown();
    ok = ok && writer.appendEntry(e, error);
    // A pick that is not on the record is none: the draw may be started again.
    if (!writer.finish(ok, error))
        return false;
    picked_ = true;
    result_ = e.note;
    return true;
}
