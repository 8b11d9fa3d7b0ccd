/*
 * Builds the SQL for the avoidance window's searches and lists, and writes a project's avoided
 * units and experts through one shared connection. The static builders return BoundSql that the
 * instance methods or callers run with RunBound. Both adds go through addOnce, which checks for
 * the row and inserts it inside one transaction, so a duplicate comes back as a Result instead of
 * a second row. Removals and the register insert are single statements outside any transaction.
 */
#include "AvoidanceStore.h"

#include "LikePattern.h"
#include "SqlRun.h"

#include <QSqlQuery>

// Only the four refusals have text. Done and Failed fall through to the empty string, and a Failed
// call's reason is in the error the caller passed.
QString AvoidanceStore::refusalText(Result result) {
    switch (result) {
    case Result::EmptyUnit:
        return QStringLiteral("回避单位不能为空");
    case Result::UnitTwice:
        return QStringLiteral("回避单位已存在");
    case Result::EmptyExpert:
        return QStringLiteral("回避专家ID不能为空");
    case Result::ExpertTwice:
        return QStringLiteral("回避专家已存在");
    case Result::Done:
    case Result::Failed:
        break;
    }
    return {};
}

BoundSql AvoidanceStore::unitSearch(const QString& text) {
    return LikePattern::search("SELECT UnitName FROM Unit", "UnitName", text);
}

BoundSql AvoidanceStore::expertSearch(const QString& name, const QString& employer) {
    BoundSql sql("SELECT expertID, expertName, Employer FROM expert");
    // With both boxes empty no WHERE is appended, so the bare SELECT lists every expert.
    if (name.isEmpty() && employer.isEmpty())
        return sql;
    BoundSql condition;
    // Each value is wrapped by LikePattern::contains and paired with LikePattern's escape clause,
    // so what the box holds is matched as a substring.
    if (!name.isEmpty())
        condition =
            BoundSql("expertName LIKE ?" + LikePattern::kEscape, {LikePattern::contains(name)});
    if (!employer.isEmpty()) {
        // The OR goes in only when a name condition already stands, so an employer alone gives "
        // WHERE Employer LIKE ?", and both boxes find experts matching either one.
        if (!condition.isEmpty())
            condition += BoundSql(" OR ");
        condition +=
            BoundSql("Employer LIKE ?" + LikePattern::kEscape, {LikePattern::contains(employer)});
    }
    return sql + BoundSql(" WHERE ") + condition;
}

BoundSql AvoidanceStore::avoidedUnits(const QString& billID) {
    return BoundSql("SELECT bidderName FROM projectHbdw WHERE BillID = ?", {billID});
}

BoundSql AvoidanceStore::avoidedExperts(const QString& billID) {
    return BoundSql("SELECT expertID, expertName FROM ProjectHbExpert WHERE BillID = ?", {billID});
}

bool AvoidanceStore::unitFound(const QString& text, bool* found, QString* error) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // found is written only after the query ran; on failure false is returned and found is left
    // untouched.
    if (!RunBound(q, unitSearch(text), error))
        return false;
    *found = q.next();
    return true;
}

bool AvoidanceStore::addUnitToRegister(const QString& unitName, QString* error) {
    QSqlQuery q(db_);
    // unitCode and UnitTel are written as empty strings. No existence check is made here;
    // unitFound is the separate query for that.
    return RunBound(q, "INSERT INTO Unit (unitCode, UnitName, UnitTel) VALUES (?, ?, ?)",
                    {QStringLiteral(""), textValue(unitName), QStringLiteral("")}, error);
}

AvoidanceStore::Result AvoidanceStore::addUnit(const QString& billID, const QString& unitName,
                                               QString* error) {
    // Only emptiness is refused here, before any transaction opens.
    if (unitName.isEmpty())
        return Result::EmptyUnit;
    const QString empty = QStringLiteral("");
    // The duplicate key is BillID plus the exact bidderName; every other projectHbdw column is
    // filled with an empty string.
    return addOnce(
        BoundSql("SELECT 1 FROM projectHbdw WHERE BillID = ? AND bidderName = ?",
                 {billID, unitName}),
        BoundSql("INSERT INTO projectHbdw (BillID, bidderName, bidderId, firstBusiness, "
                 "firstTechnology, firstPrice, winBid, firstPass, udf001, udf002, udf003) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {billID, unitName, empty, empty, empty, empty, empty, empty, empty, empty, empty}),
        Result::UnitTwice, error);
}

AvoidanceStore::Result AvoidanceStore::addExpert(const QString& billID, const QString& expertID,
                                                 const QString& expertName, QString* error) {
    // Only the ID is required; the name may be empty and goes through textValue.
    if (expertID.isEmpty())
        return Result::EmptyExpert;
    const QString empty = QStringLiteral("");
    return addOnce(
        BoundSql("SELECT 1 FROM ProjectHbExpert WHERE BillID = ? AND expertID = ?",
                 {billID, expertID}),
        BoundSql("INSERT INTO ProjectHbExpert (BillID, expertID, expertName, udf001, udf002, "
                 "udf003) VALUES (?, ?, ?, ?, ?, ?)",
                 {billID, expertID, textValue(expertName), empty, empty, empty}),
        Result::ExpertTwice, error);
}

AvoidanceStore::Result AvoidanceStore::addOnce(const BoundSql& exists, const BoundSql& insert,
                                               Result twice, QString* error) {
    // If BEGIN fails, Failed is returned and nothing has run.
    if (!BeginTransaction(db_, error))
        return Result::Failed;
    Result result = Result::Done;
    {
        // The query lives in its own block so it is destroyed before the transaction is finished.
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        // The existence query and the insert share one QSqlQuery. The insert runs only when no row
        // came back; a found row becomes twice (UnitTwice or ExpertTwice).
        if (!RunBound(q, exists, error))
            result = Result::Failed;
        else if (q.next())
            result = twice;
        else if (!RunBound(q, insert, error))
            result = Result::Failed;
    }
    // Commits only on Done, otherwise rolls back. A failed commit turns Done into Failed; a failed
    // rollback keeps the refusal or Failed already chosen.
    if (!FinishTransaction(db_, result == Result::Done, error) && result == Result::Done)
        return Result::Failed;
    return result;
}

bool AvoidanceStore::removeUnit(const QString& billID, const QString& unitName, QString* error) {
    QSqlQuery q(db_);
    // Deleting a pair the project does not hold still returns true: true means the statement ran,
    // not that a row went.
    return RunBound(q, "DELETE FROM projectHbdw WHERE BillID = ? AND bidderName = ?",
                    {billID, unitName}, error);
}

bool AvoidanceStore::removeExpert(const QString& billID, const QString& expertID, QString* error) {
    QSqlQuery q(db_);
    // As with removeUnit, an expert the project does not avoid deletes nothing and still returns
    // true.
    return RunBound(q, "DELETE FROM ProjectHbExpert WHERE BillID = ? AND expertID = ?",
                    {billID, expertID}, error);
}
