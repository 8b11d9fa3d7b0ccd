/*
 * Reads and writes table SmsLog through the shared SqlRun helpers. append binds the six columns of
 * one entry into an INSERT. list selects them back ordered by id into SmsLogEntry values.
 * available looks for the table under the name SqlTableName resolves. Times are stored through
 * SqlDateTime::toSeconds and read back with SqlDateTime::parse.
 */
#include "SmsLogStore.h"

#include "Clock.h"
#include "Services.h"
#include "SqlDateTime.h"
#include "SqlRun.h"
#include "SqlTableName.h"

#include <QSqlQuery>
#include <QSqlRecord>

bool SmsLogStore::available(const QSqlDatabase& db, QString* error) {
    // resolve() gives the database's own spelling only when the table exists.
    if (db.tables(QSql::Tables).contains(SqlTableName::resolve(db, QStringLiteral("SmsLog"))))
        return true;
    if (error)
        *error = kMissingTable;
    return false;
}

bool SmsLogStore::append(QSqlDatabase db, const SmsLogEntry& entry, QString* error) {
    // A default-built entry has an invalid sentAt and so gets the clock's now; every row therefore
    // carries a time.
    const QDateTime at = entry.sentAt.isValid() ? entry.sentAt : Services::clock().now();
    QSqlQuery q(db);
    return RunBound(q,
                    "INSERT INTO SmsLog (billid, Mobile, sentAt, way, result, reply) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {textValue(entry.billid), textValue(entry.mobile), SqlDateTime::toSeconds(at),
                     textValue(entry.way), textValue(entry.result), textValue(entry.reply)},
                    error);
}

bool SmsLogStore::list(QSqlDatabase db, const QString& billid, QList<SmsLogEntry>* out,
                       QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString head = "SELECT billid, Mobile, sentAt, way, result, reply FROM SmsLog";
    // An empty billid means every row, not the rows whose billid is empty; bulk messages are
    // reached only through the full list.
    const bool ok = billid.isEmpty()
                        ? RunBound(q, head + " ORDER BY id", {}, error)
                        : RunBound(q, head + " WHERE billid = ? ORDER BY id", {billid}, error);
    if (!ok)
        return false;
    // Cleared only after the query ran, so a failed query leaves the caller's list untouched.
    out->clear();
    while (q.next()) {
        SmsLogEntry e;
        // Indexes follow the SELECT order: 0 billid, 1 Mobile, 2 sentAt, 3 way, 4 result, 5 reply.
        e.billid = q.value(0).toString();
        e.mobile = q.value(1).toString();
        e.sentAt = SqlDateTime::parse(q.value(2));
        e.way = q.value(3).toString();
        e.result = q.value(4).toString();
        e.reply = q.value(5).toString();
        out->append(e);
    }
    return true;
}
