#pragma once

#include "BoundSql.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>

class SqlDialect;

// The read-only result of a search, read in pages as the view needs its rows,
// so that a list of 100 000 experts opens at once and holds only the pages
// looked at lately, on every engine (a PostgreSQL driver would otherwise take
// in the whole result before the first row shows). Sorting by a column runs
// the query in that order, so it covers the whole result.
//
// Pages are read in one fixed order: the column sorted by, then the first
// column (the key of the program's lists), so that no row is shown twice or
// left out between two pages.
class SqlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SqlListModel(QObject* parent, QSqlDatabase db);

    static constexpr int kPageRows = 500;
    // Pages kept at most; older ones are read again when needed.
    static constexpr int kKeptPages = 40;

    // Runs the query; false with the reason in error (the model is then empty
    // and not open).
    bool open(const BoundSql& query, QString* error = nullptr);
    // Reads the result again, in the current order.
    bool reopen(QString* error = nullptr);
    void close();
    // True once a query has run successfully.
    bool isOpen() const { return open_; }

    // The statement in the order the rows show, without paging: what an
    // export writes.
    BoundSql currentStatement() const;
    const BoundSql& baseStatement() const { return base_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // The result's columns (names, no values).
    QSqlRecord record() const { return layout_; }
    // One row; an empty record for a row out of range.
    QSqlRecord record(int row) const;
    // The row whose column field holds value, or -1.
    int findRow(const QString& field, const QVariant& value) const;

    // The statement without a trailing ORDER BY of its own, which the sort
    // replaces (some engines refuse two).
    static QString withoutTrailingOrderBy(const QString& sql);

private:
    // The page's rows, read when not kept; nullptr after a database error.
    const QList<QSqlRecord>* page(int number) const;
    BoundSql orderedStatement() const;

    QSqlDatabase db_;
    const SqlDialect* dialect_;
    BoundSql base_;
    bool open_ = false;
    int rows_ = 0;
    QSqlRecord layout_;
    QHash<int, QString> titles_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    mutable QHash<int, QList<QSqlRecord>> pages_;
    mutable QList<int> pageUse_; // most recently used last
};
