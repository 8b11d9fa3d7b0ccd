#pragma once

#include "SheetTable.h"

#include <QList>
#include <QString>
#include <QVariant>

// The cells of one worksheet as a reader finds them, row by row, made into
// the table the import reads. Once the first data row arrives the heading
// row is complete, so a data cell right of the last heading is dropped at
// once: a stray value far to the right of a long sheet costs nothing.
class SheetGrid {
public:
    // Excel's own bounds of a worksheet.
    static constexpr qint64 kMaxRows = 1048576;
    static constexpr qint64 kMaxColumns = 16384;
    // Cells of the finished table (rows times headings) at the most: a table
    // larger than this is no register of experts and would not fit in memory.
    static constexpr qint64 kMaxCells = 10'000'000;

    // Records a cell (row and column from 0); an empty value records nothing.
    // False with the reason when the cell lies outside a worksheet, comes
    // back to the heading row after data rows, or grows the table past
    // kMaxCells.
    bool set(qint64 row, qint64 column, const QVariant& value, QString* reason);
    // The columns a data row keeps: the heading row's width so far.
    int headingCount() const;
    // The headings and the rows up to the last one with a cell.
    SheetTable table() const;

private:
    QList<QList<QVariant>> rows_;
    bool headingsDone_ = false;
};
