#pragma once

#include "ExpertQuery.h"

#include <QSqlDatabase>
#include <QStringList>

// The numbers a bulk message goes to: the found experts' mobile numbers.
class SmsNumbers {
public:
    // The last eleven characters of the trimmed number: a number stored with
    // a country or trunk prefix ("+86 …", "0…") is dialled without it.
    static QString of(const QString& mobile);
    // The number of every expert the search finds, in the search's order;
    // experts without a mobile number give none. False with the reason.
    static bool ofFound(const QSqlDatabase& db, const ExpertFilter& filter, QStringList* numbers,
                        QString* error = nullptr);
};
