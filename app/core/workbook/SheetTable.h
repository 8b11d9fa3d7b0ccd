#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One worksheet as the import reads it: the first row's texts as headings,
// then every further row, each as many cells as there are headings (missing
// cells are empty). A cell is:
//   - an invalid QVariant when empty,
//   - QString for text (shared or inline strings alike), as stored,
//   - qint64 for a number that is integral and fits (13800138000),
//   - double for any other number,
//   - QDate for a date cell, QDateTime for a date with a time,
//   - bool for a boolean cell.
// Entirely empty rows in the middle are kept as rows of empty cells so that a
// row number shown to the user is the row in the workbook (row 2 is the first
// data row); trailing empty rows are dropped.
struct SheetTable {
    QStringList headings;
    QList<QList<QVariant>> rows;

    // The column of a heading (exact text, after trimming), -1 when absent.
    int column(const QString& heading) const;
};

// The text of a cell as the user typed it: an integral number without ".0"
// and without exponent, any other number in the shortest form that reads back
// the same, a date as yyyy-MM-dd, a date-time as yyyy-MM-dd hh:mm:ss, text
// unchanged (not trimmed), an empty cell as "".
QString cellText(const QVariant& cell);
