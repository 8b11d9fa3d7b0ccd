#include "ProjectStore.h"

#include "SqlRun.h"

#include <QSqlQuery>
#include <QStringList>

bool ProjectStore::hasResult(const QString& billID, bool* has, QString* error) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!RunBound(q, "SELECT 1 FROM ProjectList WHERE BillID = ?", {billID}, error))
        return false;
    *has = q.next();
    return true;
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
