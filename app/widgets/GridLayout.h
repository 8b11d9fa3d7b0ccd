#pragma once

#include "GridColumn.h"

class QAbstractItemModel;
class QSqlRecord;
class QTableView;

// How the office's grids show a result: the listed fields in the listed
// order under their titles, every other field hidden, and the shown columns
// as wide as their contents.
class GridLayout {
public:
    static constexpr int kColumnPadding = 15;
    // A column never grows wider than this by its contents: a long remark
    // would push the others out of sight.
    static constexpr int kWidestColumn = 420;

    // fields names the model's columns (matched without regard to case).
    static void showColumns(QTableView* grid, QAbstractItemModel* model, const QSqlRecord& fields,
                            const GridColumns& columns);
    static void sizeToContents(QTableView* grid);
};
