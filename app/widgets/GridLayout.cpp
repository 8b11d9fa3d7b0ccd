/*
 * Helpers that fit a QTableView to a GridColumns list. showColumns hides every result field, then
 * shows and titles the listed ones in list order. sizeToContents widens visible columns to their
 * contents plus padding, up to a cap.
 */
#include "GridLayout.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QSqlRecord>
#include <QTableView>

void GridLayout::showColumns(QTableView* grid, QAbstractItemModel* model, const QSqlRecord& fields,
                             const GridColumns& columns) {
    // With no model or no listed columns, the grid is left as it is.
    if (!model || columns.isEmpty())
        return;
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < fields.count(); ++c)
        grid->setColumnHidden(c, true);
    int visual = 0;
    for (const GridColumn& column : columns) {
        // Example: fields id, name, code with columns code then name. id stays hidden, code moves
        // to the first visual place and name to the second. A listed field missing from the record
        // is skipped and takes no place.
        const int logical = fields.indexOf(column.field);
        if (logical < 0)
            continue;
        model->setHeaderData(logical, Qt::Horizontal, column.title);
        grid->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
    }
}

void GridLayout::sizeToContents(QTableView* grid) {
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    grid->resizeColumnsToContents();
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            grid->setColumnWidth(c, std::min(grid->columnWidth(c) + kColumnPadding, kWidestColumn));
}
