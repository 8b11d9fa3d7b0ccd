#pragma once

#include "BoundSql.h"

#include <QSqlTableModel>

// A table model whose row filter is bound SQL: Qt's own filter is plain text,
// so a condition with values typed by a user would end up in the statement
// text. Everything else (editing, manual submit, sorting) is Qt's.
class BoundTableModel : public QSqlTableModel {
    Q_OBJECT
public:
    BoundTableModel(QObject* parent, const QSqlDatabase& db);

    // Sets the table by the database's own spelling of its name.
    void setTable(const QString& tableName) override;
    // "WHERE" is added; an empty filter selects every row.
    void setBoundFilter(const BoundSql& condition);
    const BoundSql& boundFilter() const { return filter_; }

    // Columns the model leaves out (a photograph the grid and the boxes do
    // not need from every row): they are neither read nor written.
    void setExcludedFields(const QStringList& fields) { excluded_ = fields; }

    bool select() override;

    // Writes every pending change in one transaction: all or nothing. After
    // a failed commit the rows are read again, to show what the database
    // holds. False with the reason.
    bool submitAllInTransaction(QString* error);

    // The whole statement select() runs, for an export of the same rows.
    BoundSql boundSelect() const;

    // The row whose column field holds value, or -1. Rows not fetched yet are
    // fetched as the search goes.
    int findRow(const QString& field, const QVariant& value);

protected:
    QString selectStatement() const override;

private:
    BoundSql filter_;
    QStringList excluded_;
};
