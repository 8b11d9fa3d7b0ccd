/*
 * Provides the loaders' shared pieces: fetching one project's row and turning a database date-time
 * into printed text.
 */
#include "ReportQuery.h"

#include "ProjectDraw.h"
#include "SqlDateTime.h"
#include "SqlRun.h"

bool ReportQuery::project(QSqlQuery& q, const char* columns, const QString& billID,
                          QString* error) {
    q.setForwardOnly(true);
    if (!RunBound(q, QStringLiteral("SELECT %1 FROM project WHERE BillID = ?").arg(columns),
                  {billID}, error))
        return false;
    // A query that succeeds with no row means the BillID is unknown.
    if (q.next())
        return true;
    if (error)
        *error = ProjectDraw::unknownProject(billID);
    return false;
}

QString ReportQuery::dateText(const QVariant& value, const QString& format) {
    const QDateTime t = SqlDateTime::parse(value);
    // An unparsable or missing value gives an empty text rather than an invalid date.
    return t.isValid() ? t.toString(format) : QString();
}
