/*
 * Updates ProjectList rows matched by mobile number and project: one function raises a dial count,
 * the other writes the answered state.
 */
#include "CalleeStore.h"

#include "SqlRun.h"

#include <QSqlQuery>

bool CalleeStore::raiseDialCount(QSqlDatabase db, const QString& billid, const QString& mobile,
                                 int* count, QString* error) {
    *count = 0;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!RunBound(q, "SELECT id, dialcount FROM ProjectList WHERE Mobile = ? AND billid = ?",
                  {mobile, billid}, error))
        return false;
    if (!q.next())
        return true;
    const QVariant id = q.value(0);
    const int raised = q.value(1).toInt() + 1;
    // A second matching row is treated like none: true with count 0 and no update.
    if (q.next())
        return true;
    // The select is finished before the update runs on the same connection; a dialcount of 2, for
    // example, becomes 3.
    q.finish();
    QSqlQuery up(db);
    if (!RunBound(up, "UPDATE ProjectList SET dialcount = ? WHERE id = ?", {raised, id}, error))
        return false;
    *count = raised;
    return true;
}

bool CalleeStore::writeState(QSqlDatabase db, const QString& billid, const QString& mobile,
                             const QString& state, QString* error) {
    QSqlQuery q(db);
    return RunBound(q, "UPDATE ProjectList SET state = ? WHERE Mobile = ? AND billid = ?",
                    {state, mobile, billid}, error);
}
