/*
 * Wraps one batch of draw writes in a single transaction. begin() opens it, locks the audit chain
 * and can read the project's current result. writeSnapshot(), appendResult() and appendEntry()
 * then write inside it, and finish() releases the chain and commits or rolls back. The destructor
 * rolls back a transaction that finish() never closed, so an early return anywhere leaves nothing
 * half written.
 */
#include "PickWriter.h"

#include "CandidatePool.h"

#include "DbContext.h"
#include "ResultRow.h"
#include "SqlRun.h"

namespace {
const QString kReadResult =
    QStringLiteral("Select expertID, Employer, Mobile from ProjectList where billid = ?");
}

PickWriter::PickWriter(const DbContext& db) : db_(db), chain_(db) {}

PickWriter::~PickWriter() {
    if (open_)
        db_.connection().rollback();
}

// Counts the result rows and gathers the experts and the number of rows for each employer. Only
// non-empty trimmed mobiles are gathered. Always returns true.
bool PickWriter::collect(QSqlQuery& q, Result* result) {
    *result = Result();
    while (q.next()) {
        ++result->rows;
        result->experts.insert(q.value(0).toString());
        ++result->employers[q.value(1).toString()];
        const QString mobile = q.value(2).toString().trimmed();
        if (!mobile.isEmpty())
            result->mobiles.insert(mobile);
    }
    q.finish();
    return true;
}

bool PickWriter::readResult(const DbContext& db, const QString& billID, Result* result,
                            QString* error) {
    // A standalone read on a fresh query, outside any transaction; begin() reuses the prepared
    // readResult_ instead.
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    return RunBound(q, kReadResult, {billID}, error) && collect(q, result);
}

bool PickWriter::begin(const QString& billID, Result* result, QString* error) {
    QSqlDatabase db = db_.connection();
    if (!BeginTransaction(db, error))
        return false;
    // Set before the lock, so a failed lock still has its transaction rolled back by finish() or
    // the destructor.
    open_ = true;
    newSnapshot_ = nullptr;
    if (!chain_.lock(error))
        return false;
    if (!result)
        return true;
    if (!PrepareOnce(readResult_, db, kReadResult, error))
        return false;
    return RunPrepared(*readResult_, {billID}, error) && collect(*readResult_, result);
}

bool PickWriter::writeSnapshot(CandidatePool& pool, const QString& billID, const QString& drawKind,
                               std::optional<qlonglong> demandID, const QString& rules,
                               QString* error) {
    // Only a snapshot first written in this batch is remembered, so a rollback clears just the
    // rows that never became durable.
    const bool written = pool.snapshotRow().has_value();
    if (!chain_.writeSnapshot(pool, billID, drawKind, demandID, rules, error))
        return false;
    if (!written)
        newSnapshot_ = &pool;
    return true;
}

bool PickWriter::appendResult(const ResultRow& row, QString* error) {
    if (!PrepareOnce(insertRow_, db_.connection(), ResultRow::insertSql(), error))
        return false;
    if (!RunPrepared(*insertRow_, row.insertValues(), error))
        return false;
    // Any count other than one row means the insert wrote nothing for this expert.
    if (insertRow_->numRowsAffected() == 1)
        return true;
    // Deleted from the register by someone else since the pool was read.
    if (error)
        *error =
            QStringLiteral("专家 %1 已不在专家库中，本次抽取没有写入。").arg(row.expert.expertID);
    return false;
}

bool PickWriter::appendEntry(DrawLogEntry& entry, QString* error) {
    return chain_.append(entry, error);
}

bool PickWriter::finish(bool ok, QString* error) {
    if (!open_)
        return false;
    open_ = false;
    // The chain is released before the commit or rollback.
    chain_.release();
    QSqlDatabase db = db_.connection();
    ok = FinishTransaction(db, ok, error);
    // A snapshot rolled back with its batch is written again by the next one.
    if (!ok && newSnapshot_)
        newSnapshot_->clearSnapshotRow();
    newSnapshot_ = nullptr;
    return ok;
}
