/*
 * Loads the sign-in sheet: the project's number, draw date, name and unit, then the experts drawn
 * for it in drawing order. Each expert's employer and specialty are joined from the expert table
 * as it is now.
 */
#include "ReportData.h"

#include "DbContext.h"
#include "ReportQuery.h"
#include "SqlRun.h"

#include <QSqlQuery>

bool SignInData::load(const DbContext& db, const QString& billID, bool agreedOnly, SignInData* out,
                      QString* error) {
    *out = SignInData{};
    QSqlQuery q(db.connection());
    if (!ReportQuery::project(q, "BillID, EditDate, ProJectName, ProjcetUnit", billID, error))
        return false;
    out->billID = q.value(0).toString();
    out->drawDate = ReportQuery::dateText(q.value(1), "yyyy-MM-dd");
    out->projectName = q.value(2).toString();
    out->projectUnit = q.value(3).toString();

    // With a left join, an expert missing from the expert table is still listed, with an empty
    // employer and specialty.
    BoundSql rows("SELECT l.expertID, l.expertName, e.Employer, e.specialty FROM ProjectList l "
                  "LEFT JOIN expert e ON l.expertID = e.expertID WHERE l.billid = ?",
                  {billID});
    // The state text is a bound value, appended before the ORDER BY.
    if (agreedOnly)
        rows += BoundSql(" AND l.state = ?", {QStringLiteral("同意参加评标")});
    rows += BoundSql(" ORDER BY l.id");
    if (!RunBound(q, rows, error))
        return false;
    while (q.next())
        out->rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString()});
    return true;
}
