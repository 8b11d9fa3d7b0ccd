/*
 * Gathers what the draw record prints for one project: the project's header fields, demand and
 * avoidance summaries as single strings, the drawn experts' rows and the project's audit chain
 * head. One query object serves the header and the rows, while the helpers run their own. A failed
 * step returns false with the reason and leaves out partly filled.
 */
#include "ReportData.h"

#include "AvoidanceStore.h"
#include "DbContext.h"
#include "DemandStore.h"
#include "DrawAudit.h"
#include "ReportQuery.h"
#include "SqlRun.h"

#include <QSqlQuery>

namespace {

// The state text the rows are filtered on when only agreeing experts are wanted.
const QString kAgreed = QStringLiteral("同意参加评标");

// "技术类:S,人数3人；" for each demand row in the order they were added.
bool demandText(const QSqlDatabase& db, const QString& billID, QString* text, QString* error) {
    QList<DemandEntry> rows;
    if (!DemandStore(db).list(billID, &rows, error))
        return false;
    for (const DemandEntry& r : rows)
        *text +=
            QStringLiteral("%1:%2,人数%3人；").arg(r.specialtyClass, r.typeNameText).arg(r.num);
    return true;
}

// The avoided units, then the avoided experts, each followed by ";".
bool avoidanceText(const QSqlDatabase& db, const QString& billID, QString* text, QString* error) {
    QSqlQuery q(db);
    // Forward only is enough, because both result sets are read once, in order.
    q.setForwardOnly(true);
    if (!RunBound(q, AvoidanceStore::avoidedUnits(billID), error))
        return false;
    while (q.next())
        *text += q.value(0).toString() + ";";
    // An avoided expert's row keeps his name; one written without it is
    // named from the register rather than printed as a bare ";".
    if (!RunBound(q,
                  "SELECT h.expertName, e.expertName FROM ProjectHbExpert h LEFT JOIN expert e "
                  "ON e.expertID = h.expertID WHERE h.BillID = ?",
                  {billID}, error))
        return false;
    while (q.next()) {
        const QString own = q.value(0).toString();
        *text += (own.isEmpty() ? q.value(1).toString() : own) + ";";
    }
    return true;
}

} // namespace

bool DrawRecordData::load(const DbContext& db, const QString& billID, bool agreedOnly,
                          const ReportSettings& settings, const QDate& today, DrawRecordData* out,
                          QString* error) {
    *out = DrawRecordData{};
    out->settings = settings;
    out->fillDate = today;
    const QSqlDatabase con = db.connection();
    QSqlQuery q(con);
    if (!ReportQuery::project(q,
                              "BillID, ProJectName, TZXZ, ZBFS, ProjcetUnit, PBBeginDate, "
                              "PBENDDate, JBRName, jbrtel, KBDD",
                              billID, error))
        return false;
    // ReportQuery::project leaves q on the project's row, and the indices follow the field list
    // passed to it.
    out->billID = q.value(0).toString();
    out->projectName = q.value(1).toString();
    out->tzxz = q.value(2).toString();
    out->zbfs = q.value(3).toString();
    out->projectUnit = q.value(4).toString();
    // beginDate is column 5 (PBBeginDate) shown as a date; beginTime is column 6 (PBENDDate) shown
    // as a time.
    out->beginDate = ReportQuery::dateText(q.value(5), "yyyy-MM-dd");
    out->beginTime = ReportQuery::dateText(q.value(6), "hh:mm:ss");
    out->jbrName = q.value(7).toString();
    out->jbrTel = q.value(8).toString();
    out->place = q.value(9).toString();

    if (!demandText(con, billID, &out->demand, error) ||
        !avoidanceText(con, billID, &out->avoidance, error))
        return false;

    BoundSql rows("SELECT expertName, Mobile, Employer, ICNO, state FROM ProjectList "
                  "WHERE billid = ?",
                  {billID});
    // The state is bound rather than spliced into the SQL, and the rows come out in id order.
    if (agreedOnly)
        rows += BoundSql(" AND state = ?", {kAgreed});
    rows += BoundSql(" ORDER BY id");
    if (!RunBound(q, rows, error))
        return false;
    while (q.next())
        out->rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString()});

    // projectHead reports failure only through its error text, so an empty headError counts as
    // success even if the head itself is empty.
    QString headError;
    out->chainHead = DrawAudit::projectHead(db, billID, &headError);
    if (!headError.isEmpty()) {
        // Checked for null, as on the not-found path of the expert card loader.
        if (error)
            *error = headError;
        return false;
    }
    return true;
}
