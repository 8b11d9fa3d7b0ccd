#pragma once

#include "SheetTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// A workbook opened for reading: the Excel 97-2003 format (.xls, read with
// freexl) or Office Open XML (.xlsx, its zip container read with libzip and
// its parts with Qt's XML stream reader). The format is told by the file's
// first bytes, not by its name, so a workbook saved under the other
// extension still opens.
//
// Every failure (no such file, not a workbook, a truncated or corrupt
// container, a sheet that cannot be read) is a false or null result with the
// reason in Chinese for the user; nothing is read half-way silently.
class Workbook {
public:
    virtual ~Workbook() = default;

    // Opens the file; null with the reason when it is not a readable workbook.
    static std::unique_ptr<Workbook> open(const QString& path, QString* error);
    // The same from the file's bytes (the fuzz target and tests use it).
    static std::unique_ptr<Workbook> fromBytes(const QByteArray& bytes, QString* error);

    // The worksheets in workbook order (chart sheets and hidden system
    // sheets are not listed).
    virtual QStringList sheetNames() const = 0;
    // Reads the named sheet whole; false with the reason when it cannot be.
    virtual bool readSheet(const QString& name, SheetTable* table, QString* error) = 0;
};
