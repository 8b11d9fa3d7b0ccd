#pragma once

#include "DbEngine.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Creates the delivered database: every table, index and view, and the user
// "admin" with the initial password and every right. Used by panelpick-initdb
// and by the tests; the program itself never creates tables.
class SchemaInstaller {
public:
    static bool install(QSqlDatabase& db, DbEngine engine, QString* error);
    // Brings a database made by an earlier version up to the present schema:
    // every table it lacks is created with its indexes, triggers and seed
    // rows, in one transaction. Existing tables and their rows are never
    // touched. The names of the tables created go to added.
    static bool addMissingTables(QSqlDatabase& db, DbEngine engine, QStringList* added,
                                 QString* error);
    // The schema script of the engine (a resource) and its statements, each
    // without its closing semicolon.
    static QString resourceOf(DbEngine engine);
    static QStringList statements(DbEngine engine);

    static inline const QString kAdminUser = QStringLiteral("admin");
    static inline const QString kAdminInitialPassword = QStringLiteral("69081");
};
