#pragma once

#include "BoundSql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// One column of an exported grid: the result column its values come from
// (matched without regard to case, as PostgreSQL folds unquoted names to lower
// case and SQLite keeps them as written) and the title the grid shows for it.
struct ExportColumn {
    QString field;
    QString title;
};

// Writes the whole result of a grid's query to a file, the way the grid shows
// it: the visible columns in grid order, their titles as the first row. The
// query is run again on its own rather than read from the grid's model, which
// fetches rows lazily and so holds only what has been scrolled into view.
//
// Values keep their kind: text stays text (a mobile number or "-5" is never
// turned into a number), integers and floating-point values are numbers, a
// date or date-time is a date. SQLite hands dates back as the text they were
// stored as, so a text value that reads as yyyy-MM-dd[ HH:mm[:ss[.zzz]]] (with
// a space or a T) is written as a date, as the same column is on PostgreSQL.
// A date-time at midnight is written as a date alone: the program keeps plain
// dates (birthdays, evaluation days) in date-time columns. An integer of 16
// digits or more is its text in a workbook, as Excel keeps only 15. Booleans
// are 1 and 0, as the same column reads on SQLite. NULL is an empty cell.
//
// The file appears only complete: it is written under a temporary name in the
// target's folder and put in place at the end, so a failure or a cancel leaves
// an existing file as it was and no partial file behind.
class GridExport {
public:
    enum class Format { Xlsx, Csv };

    // A worksheet holds 1 048 576 rows, the title row among them. A larger
    // result is refused rather than split over several sheets, whose rows a
    // reader would have to put together again; a CSV file has no such limit.
    static constexpr qint64 kMaxXlsxRows = 1048575;
    // Excel's limit on the text of one cell, in UTF-16 code units; longer text
    // is cut there in a workbook (never inside a surrogate pair) and kept whole
    // in a CSV file.
    static constexpr qsizetype kMaxXlsxText = 32767;
    // progress is called after every this many rows.
    static constexpr qint64 kProgressRows = 2000;

    // The save dialog's filter: a workbook first, as most users open the file in Excel.
    static QString fileFilter();
    // Csv for a name ending in .csv (any case), else Xlsx.
    static Format formatFor(const QString& path);
    // The chosen name with ".xlsx" added when it has no extension.
    static QString pathFor(const QString& chosen);

    // Runs query forward-only on db and writes every row of its result to path.
    // progress(rowsWritten), when given, is called after every kProgressRows
    // rows; returning false cancels the export. False, with the reason in
    // Chinese in error, when the query fails, a column is not in its result,
    // the file cannot be written (no such folder, disk full), the result does
    // not fit a worksheet, or the export was cancelled. rowsWritten receives
    // the number of data rows taken from the result.
    static bool write(const QSqlDatabase& db, const BoundSql& query,
                      const QList<ExportColumn>& columns, const QString& path, Format format,
                      QString* error, const std::function<bool(qint64)>& progress = {},
                      qint64* rowsWritten = nullptr);
};
