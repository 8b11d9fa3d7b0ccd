#include "DataInitialiser.h"

#include "DbContext.h"
#include "DrawChain.h"
#include "DrawLogEntry.h"
#include "SqlDialect.h"
#include "SqlRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Counts of the tables that matter most, to compare a copy with its source.
bool countRows(const QSqlDatabase& db, QList<qint64>* counts, QString* error) {
    counts->clear();
    for (const QString& table : DataInitialiser::copiedTables()) {
        QSqlQuery q(db);
        if (!RunBound(q, "SELECT COUNT(*) FROM " + table, {}, error) || !q.next())
            return false;
        counts->append(q.value(0).toLongLong());
    }
    return true;
}

// Opens the copy on a connection of its own and checks that it is a sound
// database holding as many experts, projects and result rows as the source.
bool checkCopy(const QSqlDatabase& source, const QString& copy, QString* error) {
    QList<qint64> expected, found;
    if (!countRows(source, &expected, error))
        return false;
    const QString name = "initialise-copy-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(copy);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!db.open()) {
            *error = QStringLiteral("无法打开备份文件 %1：%2").arg(copy, db.lastError().text());
        } else {
            QSqlQuery q(db);
            if (RunBound(q, "PRAGMA quick_check", {}, error) && q.next()) {
                if (q.value(0).toString() != "ok")
                    *error =
                        QStringLiteral("备份文件 %1 不完整：%2").arg(copy, q.value(0).toString());
                else if (countRows(db, &found, error))
                    ok = found == expected;
                if (!ok && error->isEmpty())
                    *error = QStringLiteral("备份文件 %1 与数据库的记录数不一致").arg(copy);
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Copies a desktop database whole into a new file beside it.
bool copyFile(const QSqlDatabase& db, const QDateTime& now, QString* copy, QString* error) {
    const QFileInfo source(db.databaseName());
    *copy = source.dir().filePath(source.completeBaseName() + "-" + now.toString("yyyyMMddhhmmss") +
                                  ".sqlite");
    // The copy holds the same personal data as the database: it is created
    // first, empty and readable by its owner only, which VACUUM INTO accepts;
    // creating it exclusively also refuses a name that is taken.
    QFile target(*copy);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !target.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        *error = QFileInfo::exists(*copy)
                     ? QStringLiteral("备份文件 %1 已存在").arg(*copy)
                     : QStringLiteral("无法创建备份文件 %1：%2").arg(*copy, target.errorString());
        if (target.isOpen()) {
            target.close();
            target.remove();
        }
        copy->clear();
        return false;
    }
    target.close();
    QSqlQuery q(db);
    if (!RunBound(q, "VACUUM INTO ?", {QDir::toNativeSeparators(*copy)}, error)) {
        QFile::remove(*copy);
        copy->clear();
        return false;
    }
    if (!checkCopy(db, *copy, error)) {
        QFile::remove(*copy);
        copy->clear();
        return false;
    }
    return true;
}

// Copying and emptying tables are statements that PostgreSQL will not
// prepare; they carry no value to bind, only names of our own.
bool runStatement(QSqlQuery& q, const QString& sql, QString* error) {
    if (q.exec(sql))
        return true;
    *error = q.lastError().text() + "\n" + sql;
    return false;
}

bool emptyInOneTransaction(const DbContext& ctx, const QString& suffix, const QString& note,
                           const QString& userName, QString* error) {
    QSqlDatabase db = ctx.connection();
    if (!BeginTransaction(db, error))
        return false;
    const SqlDialect& dialect = ctx.dialect();
    bool ok = true;
    for (const QString& table : DataInitialiser::emptiedTables()) {
        QSqlQuery q(db);
        if (DataInitialiser::copiedTables().contains(table))
            ok = runStatement(q, dialect.copyTable(table + suffix, table), error);
        ok = ok && runStatement(q, dialect.emptyTable(table), error);
        if (!ok)
            break;
    }
    if (ok) {
        DrawChain chain(ctx);
        DrawLogEntry entry =
            DrawLogEntry::stamped(userName, QString(), DrawKind::Initialise, DrawOutcome::Cleared);
        entry.note = note;
        ok = chain.lock(error) && chain.append(entry, error);
        chain.release();
    }
    return FinishTransaction(db, ok, error);
}

} // namespace

const QStringList& DataInitialiser::copiedTables() {
    static const QStringList tables{"expert", "project", "projectList"};
    return tables;
}

const QStringList& DataInitialiser::emptiedTables() {
    static const QStringList tables{
        "expert",          "project",     "projectList",      "expertSpecialtyType",
        "ProjectHbExpert", "projectHbdw", "ProjectSpeciality"};
    return tables;
}

DataInitialiser::Outcome DataInitialiser::run(const DbContext& db, const QDateTime& now,
                                              const QString& userName) {
    Outcome out;
    out.tableSuffix = now.toString("yyyyMMddhhmm");
    if (db.engine() == DbEngine::Sqlite &&
        !copyFile(db.connection(), now, &out.fileCopy, &out.error))
        return out;
    const QString note = out.fileCopy.isEmpty()
                             ? out.tableSuffix
                             : QFileInfo(out.fileCopy).fileName() + " " + out.tableSuffix;
    if (!emptyInOneTransaction(db, out.tableSuffix, note, userName, &out.error)) {
        // Nothing changed: the copy of this run holds what the database still holds.
        if (!out.fileCopy.isEmpty())
            QFile::remove(out.fileCopy);
        out.fileCopy.clear();
        return out;
    }
    out.ok = true;
    return out;
}
