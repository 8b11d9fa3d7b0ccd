/*
 * Presents a SheetTable to Qt views, converting each cell with cellText; setSheet replaces the
 * whole sheet inside a model reset, so attached views reload.
 */
#include "SheetTableModel.h"

void SheetTableModel::setSheet(SheetTable sheet) {
    beginResetModel();
    sheet_ = std::move(sheet);
    endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sheet_.rows.size());
}

int SheetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sheet_.headings.size());
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    // Checks the row against rowCount to stay within the rows held.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const QList<QVariant>& row = sheet_.rows[index.row()];
    // A row shorter than the headings shows empty cells past its end.
    return index.column() < row.size() ? cellText(row[index.column()]) : QString();
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 2; // the row in the workbook: row 1 holds the headings
    return section >= 0 && section < columnCount() ? sheet_.headings[section] : QVariant();
}
