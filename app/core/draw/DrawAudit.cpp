/*
 * Audits a project's draws. verify first walks the whole DrawLog in id order, checking that each
 * row links to the previous row's hash and that its content still gives its own hash. It then
 * checks that DrawLogHead names the chain's last row. Next, PoolCheck compares each of the
 * project's rows since the last initialisation with the pool snapshot it names. Finally, every
 * result row of the project must belong to an expert of some logged pick. The first failure found
 * is returned as a message. projectHead gives the hash of the project's newest row since the last
 * initialisation.
 */
#include "DrawAudit.h"

#include "CandidatePool.h"
#include "DbContext.h"
#include "DrawChain.h"
#include "DrawLogEntry.h"
#include "PoolSnapshot.h"
#include "SqlRun.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace {

QString rowName(const DrawLogEntry& e) {
    return QStringLiteral("DrawLog row %1").arg(e.id);
}

// Checks one row of the project against the pool it names.
class PoolCheck {
public:
    explicit PoolCheck(const DbContext& db) : db_(db) {}

    // An agency kind and an AgencyChosen outcome must occur together. A row with one and not the
    // other fails.
    QString check(const DrawLogEntry& e) {
        const bool picked = e.outcome == drawOutcomeText(DrawOutcome::Picked);
        const bool agency = e.kind == drawKindText(DrawKind::Agency);
        if (agency != (e.outcome == drawOutcomeText(DrawOutcome::AgencyChosen)))
            return rowName(e) + ": only an agency draw chooses an agency, and it chooses nothing "
                                "else";
        // Only emergency and redraw rows may do without a pool.
        if (!e.poolID) {
            if (e.kind == drawKindText(DrawKind::Emergency) ||
                e.kind == drawKindText(DrawKind::Redraw))
                return {};
            return rowName(e) + ": names no pool";
        }
        const PoolSnapshot* s = snapshot(*e.poolID);
        if (!s)
            return rowName(e) + QStringLiteral(": its pool snapshot %1 is missing").arg(*e.poolID);
        // There are three tamper checks: the snapshot's recomputed hash, the hash the log row
        // recorded, and the stored candidate count against the length of the list.
        if (s->computeHash() != s->snapshotHash || s->snapshotHash != e.poolSnapshotHash ||
            counts_.value(s->id) != s->candidates.size())
            return rowName(e) +
                   QStringLiteral(": pool snapshot %1 was changed after the draw").arg(s->id);
        if ((s->drawKind == drawKindText(DrawKind::Agency)) != agency)
            return rowName(e) +
                   QStringLiteral(": pool snapshot %1 is of another kind of draw").arg(s->id);
        if (s->billID != e.billID)
            return rowName(e) +
                   QStringLiteral(": pool snapshot %1 belongs to another project").arg(s->id);
        const QStringList pool = CandidatePool::rebuild(s->candidates, e.poolRemoved);
        // rebuild ignores removed ids that were not in the snapshot, so the sizes then no longer
        // add up.
        if (pool.size() + e.poolRemoved.size() != s->candidates.size())
            return rowName(e) + ": removes candidates that were not in the pool";
        if (!e.poolSize || *e.poolSize != pool.size() ||
            CandidatePool::fingerprintOf(pool) != e.poolFingerprint)
            return rowName(e) + ": the pool rebuilt from its snapshot differs from the logged one";
        if (agency)
            return checkAgency(e, pool);
        // An expert picked earlier from the same snapshot must have been removed from every later
        // pool built from it.
        QSet<QString>& taken = picked_[s->id];
        for (const QString& id : taken)
            if (pool.contains(id))
                return rowName(e) +
                       QStringLiteral(": expert %1 was already drawn from this pool").arg(id);
        // With a random index, the expert must sit at that index of the rebuilt pool.
        if (e.randomIndex) {
            if (*e.randomIndex < 0 || *e.randomIndex >= pool.size() ||
                pool[*e.randomIndex] != e.expertID)
                return rowName(e) + QStringLiteral(": expert %1 is not the candidate at index %2")
                                        .arg(e.expertID)
                                        .arg(*e.randomIndex);
        } else if (picked) {
            // A pick without an index must be the first designated expert in pool order.
            const QSet<QString> designated(s->designated.begin(), s->designated.end());
            QString first;
            for (const QString& id : pool)
                if (designated.contains(id)) {
                    first = id;
                    break;
                }
            if (first.isEmpty() || first != e.expertID)
                return rowName(e) + QStringLiteral(": expert %1 was taken without a random pick "
                                                   "but is not the first designated candidate")
                                        .arg(e.expertID);
        } else if (e.outcome == drawOutcomeText(DrawOutcome::Nobody)) {
            // A Nobody row is valid only for an empty pool. Any other outcome must name an expert
            // that is in the pool.
            if (!pool.isEmpty())
                return rowName(e) + ": logs an empty pool that was not empty";
        } else if (!pool.contains(e.expertID)) {
            return rowName(e) + QStringLiteral(": expert %1 was not in the pool").arg(e.expertID);
        }
        // Only picks count as taken, so other outcomes do not shut an expert out of later rows.
        if (picked)
            taken.insert(e.expertID);
        return {};
    }

    QString error() const { return error_; }

private:
    // The agencies of a category are no experts: the row names none, and the
    // agency in its note is the list entry at the logged index.
    static QString checkAgency(const DrawLogEntry& e, const QStringList& agencies) {
        // An agency row carries its result in the note, not in expertID.
        if (!e.expertID.isEmpty())
            return rowName(e) + QStringLiteral(": an agency draw names expert %1").arg(e.expertID);
        if (!e.randomIndex || *e.randomIndex < 0 || *e.randomIndex >= agencies.size() ||
            agencies[*e.randomIndex] != e.note)
            return rowName(e) + QStringLiteral(": agency %1 is not the list entry at index %2")
                                    .arg(e.note)
                                    .arg(e.randomIndex ? QString::number(*e.randomIndex)
                                                       : QStringLiteral("(none)"));
        return {};
    }

    const PoolSnapshot* snapshot(qlonglong id) {
        // Snapshots are cached per id. std::map keeps the returned pointers valid when later
        // snapshots are inserted.
        auto it = snapshots_.find(id);
        if (it != snapshots_.end())
            return &it->second;
        QSqlQuery q(db_.connection());
        q.setForwardOnly(true);
        // A failed query sets error_. A missing row returns null and leaves error_ unchanged.
        if (!RunBound(q, "SELECT * FROM DrawPool WHERE id = ?", {id}, &error_) || !q.next())
            return nullptr;
        const QSqlRecord rec = q.record();
        // The stored count is kept apart so that check can compare it with the list that was read.
        counts_[id] = rec.value("candidateCount").toInt();
        return &snapshots_.emplace(id, PoolSnapshot::fromRecord(rec)).first->second;
    }

    const DbContext& db_;
    std::map<qlonglong, PoolSnapshot> snapshots_;
    QHash<qlonglong, qsizetype> counts_;
    QHash<qlonglong, QSet<QString>> picked_;
    QString error_;
};

} // namespace

DrawAudit::Report DrawAudit::verify(const DbContext& db, const QString& billID) {
    Report report;
    QString error;
    // 1. The whole chain.
    std::vector<DrawLogEntry> project;
    // An empty log leaves the genesis value and id 0, which the head row must then match.
    QString prev = DrawChain::kGenesis;
    qlonglong lastID = 0;
    {
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        if (!RunBound(q, "SELECT * FROM DrawLog ORDER BY id", {}, &error)) {
            report.failure = error;
            return report;
        }
        while (q.next()) {
            DrawLogEntry e = DrawLogEntry::fromRecord(q.record());
            if (e.prevHash != prev) {
                report.failure = rowName(e) + ": does not follow the row before it (a row before "
                                              "it was removed, inserted or changed)";
                return report;
            }
            // The row hash is recomputed from the row's content, so a change in any hashed field
            // shows up here.
            if (e.computeHash() != e.rowHash) {
                report.failure = rowName(e) + ": its content no longer gives its hash (it was "
                                              "changed after it was written)";
                return report;
            }
            prev = e.rowHash;
            lastID = e.id;
            // Rows before an initialisation belong to projects that were
            // emptied then; their numbers may have been given out again.
            if (e.kind == drawKindText(DrawKind::Initialise))
                project.clear();
            else if (e.billID == billID)
                project.push_back(std::move(e));
        }
    }
    {
        QSqlQuery q(db.connection());
        if (!RunBound(q, "SELECT lastId, headHash FROM DrawLogHead WHERE id = 1", {}, &error) ||
            !q.next()) {
            report.failure =
                error.isEmpty() ? QStringLiteral("DrawLogHead has no head row") : error;
            return report;
        }
        // The head records the last id and hash, which catches rows cut from the end that the
        // chain walk alone cannot see.
        if (q.value(0).toLongLong() != lastID || q.value(1).toString() != prev) {
            report.failure = QStringLiteral("DrawLogHead names row %1, but the chain ends at row "
                                            "%2: rows at the end of the chain were removed")
                                 .arg(q.value(0).toLongLong())
                                 .arg(lastID);
            return report;
        }
    }
    // 2. The project's rows against their pools.
    PoolCheck pools(db);
    QSet<QString> pickedExperts;
    for (const DrawLogEntry& e : project) {
        const QString failure = pools.check(e);
        if (!failure.isEmpty()) {
            report.failure = failure;
            return report;
        }
        // Only picks fill pickedExperts. Agency draws are counted separately.
        if (e.outcome == drawOutcomeText(DrawOutcome::Picked)) {
            ++report.picks;
            pickedExperts.insert(e.expertID);
        } else if (e.outcome == drawOutcomeText(DrawOutcome::AgencyChosen)) {
            ++report.agencyDraws;
        }
        // The report's head ends as the hash of the project's last checked row, and stays empty
        // when there is none.
        report.projectHead = e.rowHash;
    }
    // 3. The project's result rows.
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!RunBound(q, "SELECT id, expertID FROM ProjectList WHERE billid = ? ORDER BY id", {billID},
                  &error)) {
        report.failure = error;
        return report;
    }
    // Since the picked experts come only from rows after the last initialisation, a result row
    // backed only by an older pick fails.
    while (q.next())
        if (!pickedExperts.contains(q.value(1).toString())) {
            report.failure = QStringLiteral("result row %1 (expert %2) was written by no logged "
                                            "pick")
                                 .arg(q.value(0).toLongLong())
                                 .arg(q.value(1).toString());
            return report;
        }
    report.ok = true;
    return report;
}

QString DrawAudit::projectHead(const DbContext& db, const QString& billID, QString* error) {
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // COALESCE gives 0 when no initialisation exists, so then every row of the project counts. The
    // descending order puts the newest row first. The result is empty when the query fails or no
    // row qualifies.
    if (!RunBound(q,
                  "SELECT rowHash FROM DrawLog WHERE billid = ? AND id > (SELECT COALESCE(MAX(id), "
                  "0) FROM DrawLog WHERE drawKind = ?) ORDER BY id DESC",
                  {billID, drawKindText(DrawKind::Initialise)}, error) ||
        !q.next())
        return {};
    return q.value(0).toString();
}
