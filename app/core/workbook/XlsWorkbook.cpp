#include "XlsWorkbook.h"

#include "ExcelValue.h"
#include "SheetGrid.h"
#include "WorkbookMessage.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <freexl.h>

namespace {

QString failure(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return WorkbookMessage::cannotOpen();
    case FREEXL_INSUFFICIENT_MEMORY:
        return WorkbookMessage::outOfMemory();
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        // An Office file of another kind; a password-protected .xlsx is
        // stored this way too.
        return WorkbookMessage::notWorkbook(
            QStringLiteral("文件中没有工作簿，或者工作簿有密码保护"));
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return WorkbookMessage::corrupt(QStringLiteral("文字编码无法识别"));
    default:
        return WorkbookMessage::corrupt();
    }
}

// A cell as freexl gives it, in the table's types; false for a type freexl
// does not name.
bool cellValue(const FreeXL_CellValue& cell, QVariant* value) {
    const auto text = [&] { return QString::fromUtf8(cell.value.text_value); };
    const auto textCell = [&] { return text().isEmpty() ? QVariant() : QVariant(text()); };
    switch (cell.type) {
    case FREEXL_CELL_NULL:
        *value = QVariant();
        return true;
    case FREEXL_CELL_INT:
        *value = QVariant(static_cast<qint64>(cell.value.int_value));
        return true;
    case FREEXL_CELL_DOUBLE:
        *value = ExcelValue::number(cell.value.double_value);
        return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        *value = textCell();
        return true;
    case FREEXL_CELL_DATE: {
        // A date Excel has no day for (1900-02-29) stays as its text.
        const QDate date = QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
        *value = date.isValid() ? QVariant(date) : QVariant(text());
        return true;
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime time = QDateTime::fromString(text(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        *value = time.isValid() ? QVariant(time) : QVariant(text());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

XlsWorkbook::XlsWorkbook(const void* handle, std::unique_ptr<QTemporaryFile> copy)
    : handle_(handle), copy_(std::move(copy)) {}

XlsWorkbook::~XlsWorkbook() {
    freexl_close(handle_);
}

std::unique_ptr<Workbook> XlsWorkbook::openFile(const QString& path, QString* reason) {
    return open(path, nullptr, reason);
}

std::unique_ptr<Workbook> XlsWorkbook::fromBytes(const QByteArray& bytes, QString* reason) {
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/panelpick-XXXXXX.xls"));
    if (!copy->open() || copy->write(bytes) != bytes.size() || !copy->flush()) {
        *reason = WorkbookMessage::cannotOpen() + QStringLiteral("（无法写入临时文件）");
        return nullptr;
    }
    const QString path = copy->fileName();
    return open(path, std::move(copy), reason);
}

std::unique_ptr<Workbook> XlsWorkbook::open(const QString& path,
                                            std::unique_ptr<QTemporaryFile> copy, QString* reason) {
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (opened != FREEXL_OK) {
        freexl_close(handle); // frees what a failed open allocated
        *reason = failure(opened);
        return nullptr;
    }
    std::unique_ptr<XlsWorkbook> workbook(new XlsWorkbook(handle, std::move(copy)));
    unsigned int protection = 0;
    const int queried = freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection);
    if (queried != FREEXL_OK) {
        *reason = failure(queried);
        return nullptr;
    }
    if (protection == FREEXL_BIFF_OBFUSCATED) {
        *reason = WorkbookMessage::encrypted();
        return nullptr;
    }
    if (!workbook->readNames(reason))
        return nullptr;
    return workbook;
}

bool XlsWorkbook::readNames(QString* reason) {
    unsigned int count = 0;
    const int counted = freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
    if (counted != FREEXL_OK) {
        *reason = failure(counted);
        return false;
    }
    if (count == 0) {
        *reason = WorkbookMessage::noSheets();
        return false;
    }
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        const int named = freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
        if (named != FREEXL_OK) {
            *reason = failure(named);
            return false;
        }
        names_ << QString::fromUtf8(name);
    }
    return true;
}

QStringList XlsWorkbook::sheetNames() const {
    return names_;
}

bool XlsWorkbook::readSheet(const QString& name, SheetTable* table, QString* error) {
    const qsizetype index = names_.indexOf(name);
    if (index < 0) {
        *error = WorkbookMessage::noSuchSheet(name);
        return false;
    }
    QString reason;
    if (!readCells(static_cast<unsigned short>(index), table, &reason)) {
        *error = WorkbookMessage::onSheet(reason, name);
        return false;
    }
    return true;
}

bool XlsWorkbook::readCells(unsigned short index, SheetTable* table, QString* reason) const {
    int code = freexl_select_active_worksheet(handle_, index);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(handle_, &rows, &columns);
    if (code != FREEXL_OK) {
        *reason = failure(code);
        return false;
    }
    SheetGrid grid;
    for (unsigned int row = 0; row < rows; ++row) {
        // Past the heading row only the columns under a heading are read.
        const int width = row == 0 ? columns : qMin<int>(columns, grid.headingCount());
        for (int column = 0; column < width; ++column) {
            FreeXL_CellValue cell;
            QVariant value;
            code = freexl_get_cell_value(handle_, row, static_cast<unsigned short>(column), &cell);
            if (code != FREEXL_OK || !cellValue(cell, &value)) {
                *reason = code != FREEXL_OK
                              ? failure(code)
                              : WorkbookMessage::corrupt(
                                    QStringLiteral("第%1行第%2列").arg(row + 1).arg(column + 1));
                return false;
            }
            if (!grid.set(row, column, value, reason))
                return false;
        }
    }
    *table = grid.table();
    return true;
}
