/*
 * Picks the workbook reader by the file's first bytes, not by its extension. open() reads 8 bytes,
 * closes the file and hands the path to the .xls or .xlsx reader. fromBytes() does the same with
 * bytes in memory. Only open() adds the file path to the failure reason.
 */
#include "Workbook.h"

#include "WorkbookMessage.h"
#include "XlsWorkbook.h"
#include "XlsxWorkbook.h"
#include "ZipPackage.h"

#include <QFile>

namespace {

enum class Format { Unknown, Xls, Xlsx };

// The container by its signature: a zip's local file header, or an OLE2
// compound file's header.
Format formatOf(const QByteArray& head) {
    // A zip signature is taken as .xlsx; whether it really is one is up to XlsxWorkbook.
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return Format::Xlsx;
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return Format::Xls;
    return Format::Unknown;
}

std::unique_ptr<Workbook> openXlsx(std::unique_ptr<ZipPackage> package, QString* reason) {
    // If the zip package failed to open, the reason is already set and null is passed on.
    return package ? XlsxWorkbook::open(std::move(package), reason) : nullptr;
}

} // namespace

std::unique_ptr<Workbook> Workbook::open(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = WorkbookMessage::onFile(WorkbookMessage::cannotOpen(), path);
        return nullptr;
    }
    // Eight bytes are enough to test both signatures. A shorter file matches neither and is
    // reported as not a workbook.
    const Format format = formatOf(file.read(8));
    file.close();
    QString reason;
    std::unique_ptr<Workbook> workbook;
    switch (format) {
    case Format::Xls:
        workbook = XlsWorkbook::openFile(path, &reason);
        break;
    case Format::Xlsx:
        workbook = openXlsx(ZipPackage::openFile(path, &reason), &reason);
        break;
    case Format::Unknown:
        reason = WorkbookMessage::notWorkbook();
        break;
    }
    if (!workbook)
        *error = WorkbookMessage::onFile(reason, path);
    return workbook;
}

std::unique_ptr<Workbook> Workbook::fromBytes(const QByteArray& bytes, QString* error) {
    switch (formatOf(bytes)) {
    case Format::Xls:
        return XlsWorkbook::fromBytes(bytes, error);
    case Format::Xlsx:
        return openXlsx(ZipPackage::fromBytes(bytes, error), error);
    case Format::Unknown:
        break;
    }
    *error = WorkbookMessage::notWorkbook();
    return nullptr;
}
