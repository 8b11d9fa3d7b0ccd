#pragma once

#include <QList>
#include <QString>

// A column a grid shows: the result field (matched without regard to case)
// and its title. The fields a window does not list are hidden.
struct GridColumn {
    QString field;
    QString title;
};

using GridColumns = QList<GridColumn>;

// The grid columns of a list of export columns (fields and titles).
template <class Columns> GridColumns gridColumnsOf(const Columns& columns) {
    GridColumns grid;
    for (const auto& c : columns)
        grid.append({c.field, c.title});
    return grid;
}
