/*
 * Keeps the project table and its related tables through the connection held in db_. The three
 * existence checks share anyRow, which reports only whether a query returns any row. create checks
 * the number before its single insert. deleteProject removes the child rows and then the project
 * inside one transaction.
 */
#include "ProjectStore.h"

#include "SqlRun.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// found is written only when the query ran. On failure it keeps the caller's value and the reason
// goes to error.
bool anyRow(QSqlDatabase& db, const QString& sql, const QVariantList& values, bool* found,
            QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!RunBound(q, sql, values, error))
        return false;
    *found = q.next();
    return true;
}

} // namespace

bool ProjectStore::parseDayCount(const QString& text, int* days) {
    const QString trimmed = text.trimmed();
    // More than nine digits is refused, so toInt stays within int. For example, " 12 " trims to
    // "12" and gives 12, while "", "1a" or "-3" fail and leave days untouched.
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return false;
    for (const QChar c : trimmed)
        if (c < '0' || c > '9')
            return false;
    *days = trimmed.toInt();
    return true;
}

bool ProjectStore::exists(const QString& billID, bool* found, QString* error) {
    return anyRow(db_, "SELECT 1 FROM project WHERE BillID = ?", {billID}, found, error);
}

bool ProjectStore::hasResult(const QString& billID, bool* has, QString* error) {
    return anyRow(db_, "SELECT 1 FROM ProjectList WHERE BillID = ?", {billID}, has, error);
}

bool ProjectStore::isArchived(const QString& billID, bool* archived, QString* error) {
    return anyRow(db_, "SELECT 1 FROM project WHERE BillID = ? AND IsSave = 1", {billID}, archived,
                  error);
}

ProjectStore::CreateResult ProjectStore::create(const ProjectRecord& p, QString* error) {
    bool taken = false;
    // A database error during the check returns Failed with the reason already in error. A taken
    // number returns Duplicate with duplicateText as the error.
    if (!exists(p.billID, &taken, error))
        return CreateResult::Failed;
    if (taken) {
        if (error)
            *error = duplicateText();
        return CreateResult::Duplicate;
    }
    QSqlQuery q(db_);
    // Values follow the column list position by position. TypeName gets -1 and specialty gets an
    // empty string. num, num2, IsSave and p1 to p3 get 0, so the project starts unarchived, and
    // num3 holds the per-employer cap. PBBeginDate keeps beginDate at midnight, and PBENDDate
    // stores beginTime, whose time of day is the start.
    const bool ok = RunBound(
        q,
        "INSERT INTO project (BillID, ProJectName, ProBM, PROBMNO, ZBHZNO, ZBHZBM, TZXZ, ZBFS, "
        "TypeName, specialty, PBBeginDate, EditDate, PBENDDate, XMSSD, KBDD, ProjcetUnit, "
        "JBRName, jbrtel, JBRID, num, num2, num3, IsSave, zdpm, city, DLName, p1, p2, p3, "
        "gap_day) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?)",
        {p.billID,
         textValue(p.name),
         textValue(p.approvalDept),
         textValue(p.approvalNo),
         textValue(p.tenderNo),
         textValue(p.tenderDept),
         textValue(p.investment),
         textValue(p.biddingMethod),
         -1,
         QString(""),
         QDateTime(p.beginDate, QTime(0, 0)),
         QDateTime(p.editDate, QTime(0, 0)),
         p.beginTime,
         textValue(p.location),
         textValue(p.place),
         textValue(p.unit),
         textValue(p.handlerName),
         textValue(p.handlerTel),
         textValue(p.handlerID),
         0,
         0,
         p.perEmployer,
         0,
         textValue(p.supervisor),
         textValue(p.city),
         textValue(p.agency),
         0,
         0,
         0,
         p.gapDay},
        error);
    return ok ? CreateResult::Created : CreateResult::Failed;
}

bool ProjectStore::archive(const QString& billID, QString* error) {
    QSqlQuery q(db_);
    return RunBound(q, "UPDATE project SET IsSave = 1 WHERE BillID = ?", {billID}, error);
}

bool ProjectStore::deleteResultRow(const QVariant& id, QString* error) {
    QSqlQuery q(db_);
    return RunBound(q, "DELETE FROM ProjectList WHERE id = ?", {id}, error);
}

bool ProjectStore::deleteProject(const QString& billID, QString* error) {
    // Children first, the project last.
    static const QStringList statements{
        "DELETE FROM ProjectList WHERE BillID = ?",
        "DELETE FROM ProjectSpeciality WHERE BillID = ?",
        "DELETE FROM projectHbdw WHERE BillID = ?",
        "DELETE FROM ProjectHbExpert WHERE BillID = ?",
        "DELETE FROM project WHERE BillID = ?",
    };
    // ok goes to FinishTransaction, which settles the transaction as a whole. A failing statement
    // ends the loop, so the statements after it never run.
    if (!BeginTransaction(db_, error))
        return false;
    bool ok = true;
    for (const QString& sql : statements) {
        QSqlQuery q(db_);
        ok = RunBound(q, sql, {billID}, error);
        if (!ok)
            break;
    }
    return FinishTransaction(db_, ok, error);
}
