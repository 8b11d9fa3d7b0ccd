#include "SchemaInstaller.h"

#include "PasswordHash.h"
#include "SqlRun.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

QStringList statementsOf(const QString& script) {
    QStringList out;
    QString current;
    for (const QString& line : script.split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith("--") || (t.isEmpty() && current.isEmpty()))
            continue;
        current += line + '\n';
        if (t.endsWith(';')) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

bool exec(QSqlQuery& q, const QString& sql, QString* error) {
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text() + "\n" + sql;
    return false;
}

bool execBound(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error) {
    QSqlQuery q(db);
    return RunBound(q, sql, values, error);
}

} // namespace

QString SchemaInstaller::resourceOf(DbEngine engine) {
    switch (engine) {
    case DbEngine::Postgres:
        return QStringLiteral(":/schema/postgres.sql");
    case DbEngine::SqlServer:
        return QStringLiteral(":/schema/sqlserver.sql");
    case DbEngine::Sqlite:
        break;
    }
    return QStringLiteral(":/schema/sqlite.sql");
}

QStringList SchemaInstaller::statements(DbEngine engine) {
    QFile f(resourceOf(engine));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return statementsOf(QString::fromUtf8(f.readAll()));
}

bool SchemaInstaller::install(QSqlDatabase& db, DbEngine engine, QString* error) {
    const QString resource = resourceOf(engine);
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "schema resource missing: " + resource;
        return false;
    }
    const QStringList statements = statementsOf(QString::fromUtf8(f.readAll()));
    if (!BeginTransaction(db, error))
        return false;
    QSqlQuery q(db);
    bool ok = true;
    for (const QString& sql : statements)
        ok = ok && exec(q, sql, error);
    ok = ok &&
         execBound(
             db,
             "INSERT INTO UserName (UserName, PassWord, ChkUserM, ChkProjectTouch, "
             "chkProjectM, chkExcept, chkBase, chkShow, ICNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {kAdminUser, ScramblePassword(kAdminUser, kAdminInitialPassword), true, true, true,
              true, true, true, QString()},
             error);
    return FinishTransaction(db, ok, error);
}

bool SchemaInstaller::addMissingTables(QSqlDatabase& db, DbEngine engine, QStringList* added,
                                       QString* error) {
    const QStringList all = statements(engine);
    if (all.isEmpty()) {
        if (error)
            *error = "schema resource missing: " + resourceOf(engine);
        return false;
    }
    QSet<QString> present;
    for (const QString& name : db.tables(QSql::Tables))
        present.insert(name.toLower());
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList missing;
    for (const QString& sql : all) {
        const QRegularExpressionMatch m = createTable.match(sql);
        if (m.hasMatch() && !present.contains(m.captured(1).toLower()))
            missing << m.captured(1);
    }
    if (added)
        added->clear();
    if (missing.isEmpty())
        return true;
    // A statement belongs to a missing table when it creates it, indexes it,
    // puts a trigger on it or seeds it.
    auto belongs = [&](const QString& sql) {
        for (const QString& table : missing) {
            const QString t = QRegularExpression::escape(table);
            const QRegularExpression owner(
                QStringLiteral(
                    "^\\s*CREATE\\s+TABLE\\s+%1\\b|\\bON\\s+%1\\b|^\\s*INSERT\\s+INTO\\s+%1\\b")
                    .arg(t),
                QRegularExpression::CaseInsensitiveOption);
            if (owner.match(sql).hasMatch())
                return true;
        }
        return false;
    };
    if (!BeginTransaction(db, error))
        return false;
    QSqlQuery q(db);
    bool ok = true;
    for (const QString& sql : all)
        if (belongs(sql))
            ok = ok && exec(q, sql, error);
    if (!FinishTransaction(db, ok, error))
        return false;
    if (added)
        *added = missing;
    return true;
}
