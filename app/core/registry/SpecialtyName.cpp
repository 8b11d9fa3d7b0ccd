/*
 * Looks up one specialty's pr_full in ClassRoot2 by pr_id; text is cleared first, so no row leaves
 * it empty.
 */
#include "SpecialtyName.h"

#include "SqlRun.h"

#include <QSqlQuery>

bool SpecialtyName::of(const QSqlDatabase& db, int prId, std::optional<QString>* text,
                       QString* error) {
    text->reset();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!RunBound(q, "SELECT pr_full FROM ClassRoot2 WHERE pr_id = ?", {prId}, error))
        return false;
    if (q.next())
        *text = q.value(0).toString();
    return true;
}
