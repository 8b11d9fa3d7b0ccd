#pragma once

#include "Workbook.h"

#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryFile;

// An Excel 97-2003 workbook (.xls, BIFF in an OLE2 compound file), read with
// freexl. freexl opens files by name only, so bytes in memory are written to
// a temporary file first, kept while the workbook is open.
class XlsWorkbook : public Workbook {
public:
    ~XlsWorkbook() override;

    // Null with the reason when the file is no readable .xls workbook.
    static std::unique_ptr<Workbook> openFile(const QString& path, QString* reason);
    static std::unique_ptr<Workbook> fromBytes(const QByteArray& bytes, QString* reason);

    QStringList sheetNames() const override;
    bool readSheet(const QString& name, SheetTable* table, QString* error) override;

private:
    XlsWorkbook(const void* handle, std::unique_ptr<QTemporaryFile> copy);
    static std::unique_ptr<Workbook> open(const QString& path, std::unique_ptr<QTemporaryFile> copy,
                                          QString* reason);
    bool readNames(QString* reason);
    bool readCells(unsigned short index, SheetTable* table, QString* reason) const;

    const void* handle_;
    std::unique_ptr<QTemporaryFile> copy_;
    QStringList names_;
};
