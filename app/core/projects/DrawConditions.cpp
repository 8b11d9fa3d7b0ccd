/*
 * Reads and writes a project's three draw conditions (city, gap_day, num3) in its project row.
 * write checks the day text through ProjectStore::parseDayCount and the same-employer limit before
 * any transaction opens. writeChecked then confirms the project exists and updates all three
 * columns in one statement, and the transaction commits only on Saved.
 */
#include "DrawConditions.h"

#include "ProjectStore.h"
#include "SqlRun.h"

#include <QSqlQuery>

QString DrawConditions::refusalText(Result result) {
    switch (result) {
    case Result::UnknownProject:
        return QStringLiteral("没有找到这个项目，抽取条件未修改");
    case Result::DayCountNotANumber:
        // The day-count message comes from ProjectStore, so it matches the parser write uses.
        return ProjectStore::dayCountText();
    case Result::SameEmployerOutOfRange:
        return QStringLiteral("同单位最多抽取人数必须在0到%1之间").arg(kMaxSameEmployer);
    case Result::Saved:
    case Result::Failed:
        break;
    }
    return {};
}

bool DrawConditions::read(const QString& billID, DrawConditionValues* values, bool* found,
                          QString* error) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!RunBound(q, "SELECT city, gap_day, num3 FROM project WHERE BillID = ?", {billID}, error))
        return false;
    *found = q.next();
    // values is filled only when a row came back. For an unknown billID, values keeps what the
    // caller had and found is false.
    if (*found)
        *values = {q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()};
    return true;
}

DrawConditions::Result DrawConditions::write(const QString& billID, const QString& city,
                                             const QString& gapDayText, int num3, QString* error) {
    // Refused before the transaction opens, so a refusal can never leave one
    // behind on the shared connection.
    int gapDay = 0;
    if (!ProjectStore::parseDayCount(gapDayText, &gapDay))
        return Result::DayCountNotANumber;
    // 0 through kMaxSameEmployer inclusive pass: with the limit at 5, 5 is accepted while 6 and -1
    // are refused.
    if (num3 < 0 || num3 > kMaxSameEmployer)
        return Result::SameEmployerOutOfRange;

    if (!BeginTransaction(db_, error))
        return Result::Failed;
    const Result result = writeChecked(billID, city, gapDay, num3, error);
    // A refusal such as UnknownProject rolls back the unused transaction and keeps its own result.
    // Only a failed commit after a successful update becomes Failed.
    if (!FinishTransaction(db_, result == Result::Saved, error) && result == Result::Saved)
        return Result::Failed;
    return result;
}

DrawConditions::Result DrawConditions::writeChecked(const QString& billID, const QString& city,
                                                    int gapDay, int num3, QString* error) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // The existence check is needed because an UPDATE on an unknown BillID would succeed with no
    // rows changed and look like Saved.
    if (!RunBound(q, "SELECT 1 FROM project WHERE BillID = ?", {billID}, error))
        return Result::Failed;
    const bool known = q.next();
    // finish() frees the SELECT's result before the same query runs the UPDATE.
    q.finish();
    if (!known)
        return Result::UnknownProject;
    // city goes through textValue, while gapDay and num3 are bound as ints.
    if (!RunBound(q, "UPDATE project SET city = ?, gap_day = ?, num3 = ? WHERE BillID = ?",
                  {textValue(city), gapDay, num3, billID}, error))
        return Result::Failed;
    return Result::Saved;
}
