#pragma once

#include "BoundSql.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>

// The read-only result of a search. Rows are fetched as the view scrolls, as
// Qt's query model does; sorting by a column runs the query again in that
// order, so it covers the whole result and not only the rows fetched so far.
class SqlListModel : public QSqlQueryModel {
    Q_OBJECT
public:
    SqlListModel(QObject* parent, QSqlDatabase db);

    // Runs the query; false with the reason in error (the model is then empty
    // and not open).
    bool open(const BoundSql& query, QString* error = nullptr);
    // Runs the last query again, in the current order.
    bool reopen(QString* error = nullptr);
    void close();
    // True once a query has run successfully.
    bool isOpen() const { return open_; }

    // The statement as it ran, in the current order: what an export writes.
    BoundSql currentStatement() const;
    const BoundSql& baseStatement() const { return base_; }

    void sort(int column, Qt::SortOrder order) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // The row whose column field holds value, or -1; fetches on as it looks.
    int findRow(const QString& field, const QVariant& value);

    // The statement without a trailing ORDER BY of its own, which the sort
    // replaces (some engines refuse two, or one inside a sub-query).
    static QString withoutTrailingOrderBy(const QString& sql);

private:
    QSqlDatabase db_;
    BoundSql base_;
    bool open_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
