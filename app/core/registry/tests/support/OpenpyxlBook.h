#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Workbooks for the import's tests, written by an outside writer (Python's
// openpyxl) so that the reader is tried on what a spreadsheet program
// writes. A cell is text, a whole number (a number cell), a QDate (a date
// cell) or invalid (an empty cell).
class OpenpyxlBook {
public:
    struct Sheet {
        QString name;
        QList<QVariantList> rows;
    };

    // Whether the system's interpreter has openpyxl.
    static bool available();
    // Writes the sheets, in order, to an .xlsx file; false with the reason.
    static bool write(const QString& path, const QList<Sheet>& sheets, QString* error);
};
