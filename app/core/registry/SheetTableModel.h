#pragma once

#include "SheetTable.h"

#include <QAbstractTableModel>

// A worksheet read for import, shown as it will be read: under its headings,
// every cell as its text.
class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setSheet(SheetTable sheet);
    const SheetTable& sheet() const { return sheet_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    SheetTable sheet_;
};
