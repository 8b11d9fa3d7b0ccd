/*
 * Collects a worksheet's cells in any order within a row, then builds the SheetTable from them.
 * set() checks bounds and size limits as each cell arrives, and fixes the width as soon as the
 * first data row appears. table() trims the headings, drops trailing empty rows and sizes every
 * row to the heading width.
 */
#include "SheetGrid.h"

#include "WorkbookMessage.h"

bool SheetGrid::set(qint64 row, qint64 column, const QVariant& value, QString* reason) {
    // An empty cell grows nothing, so blank cells never add rows or widen the headings.
    if (!value.isValid())
        return true;
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        *reason = WorkbookMessage::tooLarge(
            QStringLiteral("单元格超出工作表的范围：第%1行第%2列").arg(row + 1).arg(column + 1));
        return false;
    }
    // Readers must deliver row 0 before any data row, because a data row fixes the heading width.
    if (row == 0) {
        if (headingsDone_) {
            *reason = WorkbookMessage::corrupt(QStringLiteral("标题行出现在数据行之后"));
            return false;
        }
    } else {
        headingsDone_ = true;
        const int width = headingCount();
        if (column >= width)
            return true;
        // The limit is checked with this row's index: with 10 headings, row 1,000,001 gives
        // 10,000,010, which is over the limit.
        if (row * width > kMaxCells) {
            *reason = WorkbookMessage::tooLarge(
                QStringLiteral("%1行%2列，超过%3个单元格").arg(row + 1).arg(width).arg(kMaxCells));
            return false;
        }
    }
    // Skipped rows become empty lists, so each row keeps its place in the workbook.
    if (rows_.size() <= row)
        rows_.resize(row + 1);
    QList<QVariant>& cells = rows_[row];
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = value;
    return true;
}

int SheetGrid::headingCount() const {
    return rows_.isEmpty() ? 0 : static_cast<int>(rows_.first().size());
}

SheetTable SheetGrid::table() const {
    SheetTable table;
    const int width = headingCount();
    for (int column = 0; column < width; ++column)
        table.headings << cellText(rows_.first().at(column)).trimmed();
    qsizetype last = rows_.size() - 1;
    // Trailing rows with no cell are dropped; empty rows in the middle stay.
    while (last > 0 && rows_.at(last).isEmpty())
        --last;
    for (qsizetype row = 1; row <= last; ++row) {
        QList<QVariant> cells = rows_.at(row);
        // Short rows are padded with empty cells up to the heading width.
        cells.resize(width);
        table.rows << cells;
    }
    return table;
}
