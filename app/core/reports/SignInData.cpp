#include "ReportData.h"

#include "DbContext.h"
#include "ProjectDraw.h"
#include "SqlDateTime.h"
#include "SqlRun.h"

#include <QSqlQuery>

bool SignInData::load(const DbContext& db, const QString& billID, bool agreedOnly, SignInData* out,
                      QString* error) {
    *out = SignInData{};
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!RunBound(q,
                  "SELECT BillID, EditDate, ProJectName, ProjcetUnit FROM project WHERE BillID = ?",
                  {billID}, error))
        return false;
    if (!q.next()) {
        if (error)
            *error = ProjectDraw::unknownProject(billID);
        return false;
    }
    out->billID = q.value(0).toString();
    const QDateTime edited = SqlDateTime::parse(q.value(1));
    out->drawDate = edited.isValid() ? edited.toString("yyyy-MM-dd") : QString();
    out->projectName = q.value(2).toString();
    out->projectUnit = q.value(3).toString();

    BoundSql rows("SELECT l.expertID, l.expertName, e.Employer, e.specialty FROM ProjectList l "
                  "LEFT JOIN expert e ON l.expertID = e.expertID WHERE l.billid = ?",
                  {billID});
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
