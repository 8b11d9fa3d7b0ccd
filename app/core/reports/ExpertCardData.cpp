/*
 * Loads one expert's register entry for the expert card. A single bound query reads 24 text
 * fields, the birthday is reformatted as a date, and the photograph is fetched separately. It
 * fails with a message naming the ID when no expert has it; otherwise it returns the photo read's
 * result.
 */
#include "ReportData.h"

#include "DMExpert.h"
#include "DbContext.h"
#include "ReportQuery.h"
#include "SqlRun.h"

#include <QSqlQuery>

bool ExpertCardData::load(const DbContext& db, const QString& expertID, ExpertCardData* out,
                          QString* error) {
    *out = ExpertCardData{};
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!RunBound(q,
                  "SELECT expertID, expertName, IDCard, birthday, sex, xl, title, school, "
                  "Employer, TEL, Mobile, TEL2, Email, address, specialty, City, specialtyClass, "
                  "year, certified1, certified1NO, certified2, certified2NO, certified3, "
                  "certified3NO FROM expert WHERE expertID = ?",
                  {expertID}, error))
        return false;
    // An unknown ID is not a query error, so it gets its own message.
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("找不到编号为“%1”的专家。").arg(expertID);
        return false;
    }
    // One pointer per selected column, in the SELECT's order, with index i receiving column i. A
    // new column needs its field at the same position.
    QString* const fields[] = {&out->expertID,
                               &out->expertName,
                               &out->idCard,
                               &out->birthday,
                               &out->sex,
                               &out->xl,
                               &out->title,
                               &out->school,
                               &out->employer,
                               &out->tel,
                               &out->mobile,
                               &out->tel2,
                               &out->email,
                               &out->address,
                               &out->specialty,
                               &out->city,
                               &out->specialtyClass,
                               &out->year,
                               &out->certified1,
                               &out->certified1NO,
                               &out->certified2,
                               &out->certified2NO,
                               &out->certified3,
                               &out->certified3NO};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = q.value(i).toString();
    // Replaces the raw text the loop stored at index 3 with the date formatted as yyyy-MM-dd.
    out->birthday = ReportQuery::dateText(q.value(3), "yyyy-MM-dd");
    // A record set of experts never carries the pictures; the photograph is
    // read on its own.
    return TDataModuleExpert(db.connection()).photo(expertID, &out->photo, error);
}
