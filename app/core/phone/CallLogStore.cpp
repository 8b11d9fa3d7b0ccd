/*
 * Writes and reads table CallLog: append binds one entry as a row, with its times stored through
 * SqlDateTime::toSeconds, and list reads rows back through SqlDateTime::parse.
 */
#include "CallLogStore.h"

#include "SqlDateTime.h"
#include "SqlRun.h"

#include <QSqlQuery>

bool CallLogStore::append(QSqlDatabase db, const CallLogEntry& entry, QString* error) {
    QSqlQuery q(db);
    // Only sipResponse is cut to kSipResponseWidth, so a 130-character reason phrase is stored as
    // its first 100 characters.
    return RunBound(q,
                    "INSERT INTO CallLog (billid, Mobile, line, startedAt, endedAt, toneResult, "
                    "keyPressed, stateWritten, recording, sipResponse) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {textValue(entry.billid), textValue(entry.mobile), entry.line,
                     SqlDateTime::toSeconds(entry.startedAt), SqlDateTime::toSeconds(entry.endedAt),
                     textValue(entry.toneResult), textValue(entry.keyPressed),
                     textValue(entry.stateWritten), textValue(entry.recording),
                     textValue(entry.sipResponse.left(kSipResponseWidth))},
                    error);
}

bool CallLogStore::list(QSqlDatabase db, const QString& billid, QList<CallLogEntry>* out,
                        QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString head = "SELECT billid, Mobile, line, startedAt, endedAt, toneResult, keyPressed, "
                         "stateWritten, recording, sipResponse FROM CallLog";
    // An empty billid drops the WHERE clause and returns every project's rows; both forms order by
    // id.
    const bool ok = billid.isEmpty()
                        ? RunBound(q, head + " ORDER BY id", {}, error)
                        : RunBound(q, head + " WHERE billid = ? ORDER BY id", {billid}, error);
    if (!ok)
        return false;
    // out is cleared only after the query has run, so a failed query leaves it as it was.
    out->clear();
    while (q.next()) {
        CallLogEntry e;
        // The value indexes follow the order of the SELECT list in head; changing one means
        // changing the other.
        e.billid = q.value(0).toString();
        e.mobile = q.value(1).toString();
        e.line = q.value(2).toInt();
        e.startedAt = SqlDateTime::parse(q.value(3));
        e.endedAt = SqlDateTime::parse(q.value(4));
        e.toneResult = q.value(5).toString();
        e.keyPressed = q.value(6).toString();
        e.stateWritten = q.value(7).toString();
        e.recording = q.value(8).toString();
        e.sipResponse = q.value(9).toString();
        out->append(e);
    }
    return true;
}
