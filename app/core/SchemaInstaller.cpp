/*
 * Reads the engine's schema script from a resource, splits it into statements and runs them.
 * install runs every statement and then adds the administrator row. addMissingTables runs only the
 * statements that belong to tables the database lacks, and adds the listed columns to tables that
 * exist but lack them. Each of the two works inside one transaction begun with BeginTransaction
 * and ended with FinishTransaction; the first failure stops the remaining statements, and its
 * error text goes out with its SQL.
 */
#include "SchemaInstaller.h"

#include "PasswordHash.h"
#include "SqlRun.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace {

// A statement ends at a line whose trimmed text ends with ';', and a statement may span lines.
// Lines starting with '--' are dropped, and blank lines before a statement are skipped. A last
// statement without ';' is kept as well.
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
            // Trimming first puts the semicolon at the very end, so chop removes exactly that one
            // character.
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

// Asked of the table itself rather than of the driver's catalogue, which
// not every driver reads with the names' letter case folded as the engine
// folds them.
bool hasColumn(QSqlDatabase& db, const QString& table, const QString& column) {
    QSqlQuery q(db);
    // WHERE 1 = 0 returns no rows but still gives the record of column names. A failed query, such
    // as one on a missing table, counts as no column.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)))
        return false;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool execBound(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error) {
    QSqlQuery q(db);
    return RunBound(q, sql, values, error);
}

} // namespace

const QList<SchemaInstaller::AddedColumn>& SchemaInstaller::addedColumns() {
    static const QList<AddedColumn> columns{
        {"CallLog", "sipResponse", "VARCHAR(100)", "VARCHAR(100)", "NVARCHAR(100)"},
    };
    return columns;
}

// SQLite, and any value outside the switch, fall through to the SQLite type.
QString SchemaInstaller::AddedColumn::typeOn(DbEngine engine) const {
    switch (engine) {
    case DbEngine::Postgres:
        return postgresType;
    case DbEngine::SqlServer:
        return sqlServerType;
    case DbEngine::Sqlite:
        break;
    }
    return sqliteType;
}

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

// An unreadable resource yields an empty list, which addMissingTables reports as a missing
// resource.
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
    // ok && exec stops running statements after the first failure, so error keeps that failure's
    // text.
    for (const QString& sql : statements)
        ok = ok && exec(q, sql, error);
    // The administrator row is written with bound values, and only when every schema statement
    // succeeded, inside the same transaction. Its password is passed through ScramblePassword
    // together with the user name.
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
    // Names are compared lowercased, as is the name captured from each CREATE TABLE.
    for (const QString& name : db.tables(QSql::Tables))
        present.insert(name.toLower());
    // Captures the word-character name that follows CREATE TABLE at the start of a statement.
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList missing;
    for (const QString& sql : all) {
        const QRegularExpressionMatch m = createTable.match(sql);
        if (m.hasMatch() && !present.contains(m.captured(1).toLower()))
            missing << m.captured(1);
    }
    // A table created here already has its added columns.
    QList<AddedColumn> missingColumns;
    for (const AddedColumn& c : addedColumns())
        if (present.contains(c.table.toLower()) && !hasColumn(db, c.table, c.column))
            missingColumns << c;
    if (added)
        added->clear();
    // added is cleared first, so an up-to-date database reports nothing.
    if (missing.isEmpty() && missingColumns.isEmpty())
        return true;
    // A statement belongs to a missing table when it creates it, indexes it,
    // puts a trigger on it or seeds it.
    auto belongs = [&](const QString& sql) {
        for (const QString& table : missing) {
            const QString t = QRegularExpression::escape(table);
            // For 'CallLog' this matches 'CREATE TABLE CallLog', 'INSERT INTO CallLog' and the 'ON
            // CallLog' of an index or trigger. The \b keeps 'CallLogX' from matching.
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
    // Statements run in script order, so a table is created before its indexes, triggers and seed
    // rows.
    for (const QString& sql : all)
        if (belongs(sql))
            ok = ok && exec(q, sql, error);
    // ADD without COLUMN is the one spelling all three engines accept; the
    // table's append-only triggers guard UPDATE and DELETE, not the ALTER.
    QStringList columns;
    for (const AddedColumn& c : missingColumns) {
        const QString alter =
            QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(c.table, c.column, c.typeOn(engine));
        ok = ok && exec(q, alter, error);
        columns << c.table + "." + c.column;
    }
    // added is filled only after a successful commit, with the created tables first and then
    // 'table.column' entries.
    if (!FinishTransaction(db, ok, error))
        return false;
    if (added)
        *added = missing + columns;
    return true;
}
