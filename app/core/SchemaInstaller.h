#pragma once

#include "DbEngine.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Creates the delivered database: every table, index and view, and the user
// "admin" with the initial password and every right. Used by panelpick-initdb
// and by the tests; the program itself never creates tables.
class SchemaInstaller {
public:
    static bool install(QSqlDatabase& db, DbEngine engine, QString* error);
    // A column that a table gained after databases holding the table were
    // in use; it is also in the table's CREATE TABLE of every schema script.
    struct AddedColumn {
        QString table;
        QString column;
        QString sqliteType;
        QString postgresType;
        QString sqlServerType;
        QString typeOn(DbEngine engine) const;
    };
    static const QList<AddedColumn>& addedColumns();

    // Brings a database made by an earlier version up to the present schema,
    // in one transaction: every table it lacks is created with its indexes,
    // triggers and seed rows, and every added column its tables lack is
    // added (empty in the rows already there). Nothing else of the existing
    // tables or their rows is touched. The names of the tables created and
    // the added columns ("CallLog.sipResponse") go to added.
    static bool addMissingTables(QSqlDatabase& db, DbEngine engine, QStringList* added,
                                 QString* error);
    // The schema script of the engine (a resource) and its statements, each
    // without its closing semicolon.
    static QString resourceOf(DbEngine engine);
    static QStringList statements(DbEngine engine);

    static inline const QString kAdminUser = QStringLiteral("admin");
    static inline const QString kAdminInitialPassword = QStringLiteral("69081");
};
