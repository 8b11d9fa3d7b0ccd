/*
 * Implements the audit writer: lock() reads the chain head while taking the row lock on
 * DrawLogHead, writeSnapshot() stores pool snapshots in DrawPool, and append() links each
 * DrawLogEntry to the held head hash, stores it and moves the held head on to that entry's hash.
 * The head lives in memory only between lock() and release(), and append() refuses outside that
 * span. Each statement is prepared once per DrawChain and rerun on later calls.
 */
#include "DrawChain.h"

#include "CandidatePool.h"
#include "DbContext.h"
#include "DrawLogEntry.h"
#include "PoolSnapshot.h"
#include "SqlDialect.h"
#include "SqlRun.h"

DrawChain::DrawChain(const DbContext& db) : db_(db) {}
DrawChain::~DrawChain() = default;

bool DrawChain::lock(QString* error) {
    // Cleared first, so that a lock() that fails anywhere below leaves append() refusing.
    locked_ = false;
    // The update changes nothing but makes the database take the write lock on the head row, so a
    // second writer waits here until this transaction ends.
    static const QString update =
        QStringLiteral("UPDATE DrawLogHead SET lastId = lastId WHERE id = 1");
    // An empty string means the dialect cannot return columns from an UPDATE; the else branch then
    // runs the update and a separate SELECT, which still reads under the lock just taken.
    const QString lockAndRead = db_.dialect().updateReturning(update, {"headHash"});
    QSqlQuery* head = nullptr;
    if (!lockAndRead.isEmpty()) {
        if (!PrepareOnce(lock_, db_.connection(), lockAndRead, error) ||
            !RunPrepared(*lock_, {}, error))
            return false;
        head = lock_.get();
    } else {
        if (!PrepareOnce(lock_, db_.connection(), update, error) ||
            !RunPrepared(*lock_, {}, error) ||
            !PrepareOnce(readHead_, db_.connection(),
                         "SELECT headHash FROM DrawLogHead WHERE id = 1", error) ||
            !RunPrepared(*readHead_, {}, error))
            return false;
        head = readHead_.get();
    }
    if (!head->next()) {
        if (error)
            *error = QStringLiteral("抽取记录表 DrawLogHead 缺少链首行，不能记录抽取。");
        return false;
    }
    head_ = head->value(0).toString();
    // Releases the result set so the same prepared query can run again at the next lock().
    head->finish();
    locked_ = true;
    return true;
}

bool DrawChain::writeSnapshot(CandidatePool& pool, const QString& billID, const QString& drawKind,
                              std::optional<qlonglong> demandID, const QString& rules,
                              QString* error) {
    // A pool that already has a snapshot row keeps it, so every pick from that pool references the
    // same snapshot id and hash.
    if (pool.snapshotRow())
        return true;
    PoolSnapshot s = PoolSnapshot::of(pool, billID, drawKind, demandID, rules);
    if (!writeSnapshot(s, error))
        return false;
    pool.setSnapshotRow(s.id, s.snapshotHash);
    return true;
}

bool DrawChain::writeSnapshot(PoolSnapshot& s, QString* error) {
    if (!PrepareOnce(insertSnapshot_, db_.connection(),
                     db_.dialect().insertReturningId("DrawPool", PoolSnapshot::columns()), error) ||
        !RunPrepared(*insertSnapshot_, s.insertValues(), error))
        return false;
    if (!insertSnapshot_->next()) {
        if (error)
            *error = QStringLiteral("the database gave no number for the pool snapshot");
        return false;
    }
    s.id = insertSnapshot_->value(0).toLongLong();
    insertSnapshot_->finish();
    return true;
}

bool DrawChain::append(DrawLogEntry& entry, QString* error) {
    if (!locked_) {
        if (error)
            *error = QStringLiteral("audit chain not locked");
        return false;
    }
    // prevHash is set before computeHash() so that the row's hash covers its link to the row
    // before it.
    entry.prevHash = head_;
    entry.rowHash = entry.computeHash();
    if (!PrepareOnce(insertEntry_, db_.connection(),
                     db_.dialect().insertReturningId("DrawLog", DrawLogEntry::columns()), error) ||
        !RunPrepared(*insertEntry_, entry.insertValues(), error))
        return false;
    if (!insertEntry_->next()) {
        if (error)
            *error = QStringLiteral("the database gave no number for the audit row");
        return false;
    }
    entry.id = insertEntry_->value(0).toLongLong();
    insertEntry_->finish();
    // Advanced only after the insert returned an id, so a failed insert leaves the next append()
    // linking to the last stored row.
    head_ = entry.rowHash;
    return true;
}

void DrawChain::release() {
    // Only the flag is cleared; head_ keeps its value until the next lock() reads it again.
    locked_ = false;
}
