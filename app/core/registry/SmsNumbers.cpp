/*
 * Collects the mobile numbers for a bulk message: runs the expert search ordered by number, trims
 * each stored mobile to its last eleven characters and drops the empty ones.
 */
#include "SmsNumbers.h"

#include "SqlRun.h"

#include <QSqlQuery>

QString SmsNumbers::of(const QString& mobile) {
    return mobile.trimmed().right(11);
}

bool SmsNumbers::ofFound(const QSqlDatabase& db, const ExpertFilter& filter, QStringList* numbers,
                         QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The order is appended after the search's conditions, so numbers follow expert numbers.
    if (!RunBound(q, ExpertQuery::search(filter) + BoundSql(" ORDER BY expertID"), error))
        return false;
    numbers->clear();
    while (q.next()) {
        const QString number = of(q.value("Mobile").toString());
        if (!number.isEmpty())
            *numbers << number;
    }
    return true;
}
