#pragma once

#include "SmsLogEntry.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The record of every text message (table SmsLog), only ever appended to.
// Every sender writes one row per number it tried, so the office can show
// when a message went to whom and what came back.
class SmsLogStore {
public:
    // False with a message for the user when the database has no SmsLog
    // table (a database made before messages were recorded): senders check
    // this before they send anything, so that no message goes unrecorded.
    static bool available(const QSqlDatabase& db, QString* error);
    // An entry without a time is stamped with the service clock's now.
    static bool append(QSqlDatabase db, const SmsLogEntry& entry, QString* error);
    // The rows of one project in the order they were written; every row
    // when billid is empty.
    static bool list(QSqlDatabase db, const QString& billid, QList<SmsLogEntry>* out,
                     QString* error);

    static inline const QString kMissingTable =
        QStringLiteral("数据库中没有短信记录表 SmsLog，请先运行 panelpick-initdb --upgrade 补建。");
};
