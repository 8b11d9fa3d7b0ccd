#pragma once

#include "SheetTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Everything an .xls workbook holds for the import, read at once by the
// reader process and handed to the program as bytes: the sheet names in
// order and each sheet's table, or the reasons the workbook or a sheet could
// not be read.
struct XlsContents {
    struct Sheet {
        QString error; // empty when the table was read
        SheetTable table;
    };

    QString error; // empty when the workbook was opened
    QStringList names;
    QList<Sheet> sheets; // one for each name

    QByteArray toBytes() const;
    // False when the bytes are not a whole, consistent transfer (the reader
    // died half-way, or wrote something else).
    static bool fromBytes(const QByteArray& bytes, XlsContents* contents);
};
