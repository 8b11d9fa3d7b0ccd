/*
 * Reads one project row by BillID into a ProjectHeader, resetting the output first so that a
 * missing row leaves found false and every field at its default.
 */
#include "ProjectHeader.h"

#include "SqlRun.h"

#include <QSqlQuery>

bool ProjectHeader::read(const QSqlDatabase& db, const QString& billID, ProjectHeader* out,
                         QString* error) {
    *out = ProjectHeader{};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!RunBound(q,
                  "SELECT BillID, ProJectName, PBBeginDate, PBENDDate, KBDD, IsSave FROM project "
                  "WHERE BillID = ?",
                  {billID}, error))
        return false;
    // No row is not an error: the call succeeds and found stays false.
    if (!q.next())
        return true;
    out->found = true;
    out->billID = q.value(0).toString();
    out->name = q.value(1).toString();
    out->beginDate = q.value(2);
    out->endDate = q.value(3);
    out->place = q.value(4).toString();
    out->archived = q.value(5).toInt() == 1;
    return true;
}
