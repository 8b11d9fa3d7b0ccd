#pragma once

#include "Workbook.h"
#include "XlsContents.h"

#include <QString>
#include <QStringList>
#include <memory>

// An Excel 97-2003 workbook (.xls), read whole by the reader process
// panelpick-xlsread beside the program, so that a crafted file cannot harm
// the program: a reader that dies, hangs past kTimeoutMs or grows past
// kMaxMemory means a damaged file.
class XlsWorkbook : public Workbook {
public:
    static constexpr int kTimeoutMs = 60000;
    static constexpr qint64 kMaxMemory = qint64(2) << 30;

    // Null with the reason when the file is no readable .xls workbook.
    static std::unique_ptr<Workbook> openFile(const QString& path, QString* reason);
    // The reader takes a file: bytes are written to a temporary one first.
    static std::unique_ptr<Workbook> fromBytes(const QByteArray& bytes, QString* reason);
    // The reader program: in the folder of the running program.
    static QString readerProgram();

    QStringList sheetNames() const override;
    bool readSheet(const QString& name, SheetTable* table, QString* error) override;

private:
    explicit XlsWorkbook(const XlsContents& contents);

    XlsContents contents_;
};
