/*
 * Declares the SQL Server variant of SqlDialect. It overrides the engine-specific SQL: emptying
 * and copying tables, inserts and updates that return values, the paging clause and the Qt driver
 * name.
 */
#pragma once

#include "SqlDialect.h"

class SqlServerDialect : public SqlDialect {
public:
    DbEngine engine() const override { return DbEngine::SqlServer; }
    QString enabledCondition() const override;
    QString emptyTable(const QString& table) const override;
    QString copyTable(const QString& newName, const QString& table) const override;
    QString insertReturningId(const QString& table, const QStringList& columns) const override;
    QString updateReturning(const QString& update, const QStringList& columns) const override;
    BoundSql page(qint64 offset, int count) const override;
    QString qtDriver() const override;
};
