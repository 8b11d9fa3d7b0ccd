/*
 * Does the expert records' database work on one connection: the industry catalogue, expert
 * numbering, specialty links, photographs and deletion. Methods that touch the database run
 * parameterized statements through RunBound, pass the caller's error pointer along, and report
 * failure as false, an empty number or LinkResult::Failed. The static members only build SQL text
 * with bound values for callers to run. addLink and changeLink ask hasLink first, so an existing
 * link comes back as Duplicate instead of being written again.
 */
#include "DMExpert.h"

#include "SerialCode.h"
#include "SqlRun.h"

#include <QSqlQuery>

bool TDataModuleExpert::EnsureSpecialty(const QString& name, QString* error) {
    const QString trimmed = name.trimmed();
    // A blank or whitespace-only name counts as success and writes nothing.
    if (trimmed.isEmpty())
        return true;
    QSqlQuery q(db_);
    if (!RunBound(q, "SELECT specialtyName FROM specialty WHERE specialtyName = ?", {trimmed},
                  error))
        return false;
    // A row with this exact name means the catalogue already holds it.
    if (q.next())
        return true;
    const QString number = SerialCode::next(db_, "specialty", "specialtyNameNO", "", 4,
                                            SerialCode::Width::Fixed, error);
    // An empty number is how a failed numbering step shows, so nothing is inserted.
    if (number.isEmpty())
        return false;
    QSqlQuery insert(db_);
    return RunBound(insert, "INSERT INTO specialty (specialtyNameNO, specialtyName) VALUES (?, ?)",
                    {number, trimmed}, error);
}

bool TDataModuleExpert::DeleteExpertLinks(const QString& number, QString* error) {
    QSqlQuery q(db_);
    return RunBound(q, "DELETE FROM expertSpecialtyType WHERE eid = ?", {number}, error);
}

namespace {
// Expert numbers have four digits at least and go on past 9999.
constexpr int kExpertNumberWidth = 4;
} // namespace

QString TDataModuleExpert::NextExpertNumber(QString* error) {
    // AtLeast lets numbers grow past four digits, unlike the Fixed width used for industries.
    return SerialCode::next(db_, "expert", "expertID", "", kExpertNumberWidth,
                            SerialCode::Width::AtLeast, error);
}

QString TDataModuleExpert::ExpertNumberAfter(const QString& number) {
    // Adds one to the numeric value, so "0042" gives 43, formatted with at least four digits; a
    // number that is not all digits converts to 0, so the result comes from 1.
    return SerialCode::format({}, number.toLongLong() + 1, kExpertNumberWidth);
}

BoundSql TDataModuleExpert::linksQuery(const QString& number) {
    // The inner join drops links whose tid is not listed by ClassRoot2.
    return BoundSql("SELECT ClassRoot2.pr_full, expertSpecialtyType.tid FROM expertSpecialtyType "
                    "INNER JOIN ClassRoot2 ON ClassRoot2.pr_id = expertSpecialtyType.tid "
                    "WHERE expertSpecialtyType.eid = ?",
                    {number});
}

BoundSql TDataModuleExpert::projectsQuery(const QString& number) {
    return BoundSql("SELECT Project.BillID, Project.ProJectName, Project.ProjcetUnit, "
                    "Project.EditDate FROM Project LEFT JOIN ProjectList ON Project.BillID = "
                    "ProjectList.BillID WHERE ProjectList.expertID = ?",
                    {number});
}

BoundSql TDataModuleExpert::oneExpertCondition(const QString& number) {
    // A bare condition with no WHERE, for the caller to place in its own query.
    return BoundSql("expertID = ?", {number});
}

bool TDataModuleExpert::hasLink(const QString& number, int tid, bool* has, QString* error) {
    QSqlQuery q(db_);
    if (!RunBound(q, "SELECT 1 FROM expertSpecialtyType WHERE eid = ? AND tid = ?", {number, tid},
                  error))
        return false;
    *has = q.next();
    return true;
}

TDataModuleExpert::LinkResult TDataModuleExpert::addLink(const QString& number, int tid,
                                                         QString* error) {
    bool has = false;
    if (!hasLink(number, tid, &has, error))
        return LinkResult::Failed;
    if (has)
        return LinkResult::Duplicate;
    QSqlQuery q(db_);
    return RunBound(q, "INSERT INTO expertSpecialtyType (eid, tid) VALUES (?, ?)", {number, tid},
                    error)
               ? LinkResult::Done
               : LinkResult::Failed;
}

TDataModuleExpert::LinkResult TDataModuleExpert::changeLink(const QString& number, int oldTid,
                                                            int newTid, QString* error) {
    // Keeping the same specialty needs no query and counts as done.
    if (oldTid == newTid)
        return LinkResult::Done;
    bool has = false;
    if (!hasLink(number, newTid, &has, error))
        return LinkResult::Failed;
    if (has)
        return LinkResult::Duplicate;
    QSqlQuery q(db_);
    return RunBound(q, "UPDATE expertSpecialtyType SET tid = ? WHERE eid = ? AND tid = ?",
                    {newTid, number, oldTid}, error)
               ? LinkResult::Done
               : LinkResult::Failed;
}

bool TDataModuleExpert::deleteLink(const QString& number, int tid, QString* error) {
    QSqlQuery q(db_);
    return RunBound(q, "DELETE FROM expertSpecialtyType WHERE eid = ? AND tid = ?", {number, tid},
                    error);
}

bool TDataModuleExpert::deleteExpert(const QString& number, QString* error) {
    if (!BeginTransaction(db_, error))
        return false;
    QSqlQuery q(db_);
    // The && skips the expert delete once the link delete fails, and ok tells FinishTransaction
    // how the steps went.
    const bool ok = DeleteExpertLinks(number, error) &&
                    RunBound(q, "DELETE FROM expert WHERE expertID = ?", {number}, error);
    return FinishTransaction(db_, ok, error);
}

bool TDataModuleExpert::photo(const QString& number, QByteArray* bytes, QString* error) {
    QSqlQuery q(db_);
    if (!RunBound(q, "SELECT PIC FROM expert WHERE expertID = ?", {number}, error))
        return false;
    *bytes = q.next() ? q.value(0).toByteArray() : QByteArray();
    return true;
}

bool TDataModuleExpert::setPhoto(const QString& number, const QByteArray& bytes, QString* error) {
    QSqlQuery q(db_);
    if (!RunBound(q, "UPDATE expert SET PIC = ? WHERE expertID = ?", {bytes, number}, error))
        return false;
    // Exactly one changed row means the expert exists; zero rows turns into an error naming the
    // number.
    if (q.numRowsAffected() == 1)
        return true;
    if (error)
        *error = QStringLiteral("没有编号为 %1 的专家").arg(number);
    return false;
}

BoundSql TDataModuleExpert::addedExpertsCondition(const QStringList& numbers) {
    // An empty list gives a condition that matches no rows, since "IN ()" is not valid SQL.
    if (numbers.isEmpty())
        return BoundSql("1 = 0");
    QVariantList values;
    for (const QString& n : numbers)
        values << n;
    // One placeholder per number: two numbers give "expertID IN (?, ?)" with both bound in order.
    return BoundSql("expertID IN (" + QStringList(numbers.size(), "?").join(", ") + ")", values);
}
