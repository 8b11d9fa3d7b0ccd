/*
 * Sets or clears the expert table's ischeck flag, for one expert by number or for every expert at
 * once.
 */
#include "ExpertDesignation.h"

#include "SqlRun.h"

#include <QSqlQuery>

bool ExpertDesignation::set(const QString& number, bool designated, QString* error) {
    QSqlQuery q(db_);
    if (!RunBound(q, "UPDATE expert SET ischeck = ? WHERE expertID = ?",
                  {designated ? 1 : 0, number}, error))
        return false;
    // Zero changed rows means no expert has that number, which is a failure with a message naming
    // it.
    if (q.numRowsAffected() == 1)
        return true;
    if (error)
        *error = QStringLiteral("没有编号为 %1 的专家").arg(number);
    return false;
}

bool ExpertDesignation::clearAll(QString* error) {
    QSqlQuery q(db_);
    return RunBound(q, "UPDATE expert SET ischeck = 0", {}, error);
}
