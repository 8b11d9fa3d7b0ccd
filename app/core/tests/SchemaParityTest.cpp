/*
 * Checks that every engine's schema from SchemaInstaller holds the same tables and columns as the
 * SQLite schema, and that each engine protects the draw log tables with triggers. It also checks
 * that each engine seeds the chain's head row and creates the ClassRoot2 view. Tables are read by
 * parsing CREATE TABLE statements one column per line, and any other statement is skipped. A last
 * test makes sure each column that an upgrade adds is also declared, with the same type, in the
 * CREATE TABLE that a new database runs.
 */
#include "SchemaInstaller.h"

#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Table name -> column names, both lower case, from the CREATE TABLE
// statements of one engine's schema.
QMap<QString, QStringList> tablesOf(DbEngine engine) {
    QMap<QString, QStringList> out;
    // The whole trimmed statement must match, and the body may span lines, so only complete CREATE
    // TABLE statements are parsed.
    static const QRegularExpression create(R"(^CREATE TABLE (\w+) \((.*)\)$)",
                                           QRegularExpression::DotMatchesEverythingOption);
    for (const QString& statement : SchemaInstaller::statements(engine)) {
        const auto m = create.match(statement.trimmed());
        if (!m.hasMatch())
            continue;
        QStringList columns;
        for (const QString& line : m.captured(2).split('\n')) {
            // A column is the first word of a body line: "  expertID TEXT NOT NULL," gives
            // "expertid". A "PRIMARY KEY (...)" line gives "primary" and is dropped.
            const QString column = line.trimmed().section(' ', 0, 0).toLower();
            if (!column.isEmpty() && column != "primary")
                columns << column;
        }
        out.insert(m.captured(1).toLower(), columns);
    }
    return out;
}

QString joined(DbEngine engine) {
    return SchemaInstaller::statements(engine).join('\n');
}

} // namespace

TEST(SchemaParity, EveryEngineDeclaresTheSameTablesAndColumns) {
    const auto sqlite = tablesOf(DbEngine::Sqlite);
    // If the parser matched nothing, both sides would be empty and still equal; this floor stops
    // that from passing.
    ASSERT_GE(sqlite.size(), 20);
    for (DbEngine engine : {DbEngine::Postgres, DbEngine::SqlServer}) {
        auto other = tablesOf(engine);
        // The server's guard table only exists to stop TRUNCATE.
        other.remove("drawauditguard");
        // QMap keys come out sorted, so the order in which tables are created does not matter.
        // Columns are compared as lists, so their order must match.
        EXPECT_EQ(other.keys(), sqlite.keys()) << SchemaInstaller::resourceOf(engine).toStdString();
        for (auto it = sqlite.begin(); it != sqlite.end(); ++it)
            EXPECT_EQ(other.value(it.key()), it.value())
                << it.key().toStdString() << " in "
                << SchemaInstaller::resourceOf(engine).toStdString();
    }
}

TEST(SchemaParity, EveryEngineProtectsTheAuditTrailAndStartsItsChain) {
    const QString genesis = QString(64, '0');
    for (DbEngine engine : {DbEngine::Sqlite, DbEngine::Postgres, DbEngine::SqlServer}) {
        const QString text = joined(engine);
        const std::string name = SchemaInstaller::resourceOf(engine).toStdString();
        // Each of the three draw log tables must carry at least one trigger on every engine.
        EXPECT_TRUE(text.contains(QRegularExpression(R"(TRIGGER \w+ .*ON DrawLog)"))) << name;
        EXPECT_TRUE(text.contains(QRegularExpression(R"(TRIGGER \w+ .*ON DrawPool)"))) << name;
        EXPECT_TRUE(text.contains(QRegularExpression(R"(TRIGGER \w+ .*ON DrawLogHead)"))) << name;
        // The head row insert must appear word for word, with a hash of 64 zeros.
        EXPECT_TRUE(text.contains("INSERT INTO DrawLogHead (id, lastId, headHash) VALUES (1, 0, '" +
                                  genesis + "')"))
            << name;
        EXPECT_TRUE(text.contains("CREATE VIEW ClassRoot2")) << name;
    }
    EXPECT_TRUE(joined(DbEngine::SqlServer).contains("REFERENCES DrawLog (id)"))
        << "TRUNCATE on the server is stopped by a foreign key";
}

// An upgrade must give a table the column a new database is made with.
TEST(SchemaParity, EveryAddedColumnIsDeclaredAsTheUpgradeAddsIt) {
    for (DbEngine engine : {DbEngine::Sqlite, DbEngine::Postgres, DbEngine::SqlServer}) {
        const QStringList statements = SchemaInstaller::statements(engine);
        for (const SchemaInstaller::AddedColumn& c : SchemaInstaller::addedColumns()) {
            // The column must sit on its own line inside its table's CREATE TABLE, followed only
            // by an optional comma, with exactly the type the upgrade uses on this engine. The
            // type is escaped because it may contain parentheses.
            const QRegularExpression declared(
                QStringLiteral(R"(^CREATE TABLE %1 \(\n.*\n\s*%2 %3,?\n)")
                    .arg(c.table, c.column, QRegularExpression::escape(c.typeOn(engine))),
                QRegularExpression::DotMatchesEverythingOption);
            EXPECT_FALSE(statements.filter(declared).isEmpty())
                << (c.table + "." + c.column + " in " + SchemaInstaller::resourceOf(engine))
                       .toStdString();
        }
    }
}
