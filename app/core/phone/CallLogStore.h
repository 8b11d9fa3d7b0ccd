#pragma once

#include "CallLogEntry.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The record of every call attempt (table CallLog), only ever appended to.
class CallLogStore {
public:
    static bool append(QSqlDatabase db, const CallLogEntry& entry, QString* error);
    // The rows of one project in the order they were written; every row
    // when billid is empty.
    static bool list(QSqlDatabase db, const QString& billid, QList<CallLogEntry>* out,
                     QString* error);
};
