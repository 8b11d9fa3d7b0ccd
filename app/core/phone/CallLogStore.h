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

    // The width of column sipResponse. A trunk's reason phrase is free text;
    // a longer answer is cut rather than lose the call's row.
    static constexpr qsizetype kSipResponseWidth = 100;
};
