#include "FreexlReader.h"

#include "ExcelValue.h"
#include "SheetGrid.h"
#include "WorkbookMessage.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace {

// Maps a freexl result code to a user message; any code not listed counts as corruption.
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
    // An empty text cell is recorded as an empty cell, so SheetGrid skips it.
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
    // Time cells stay as their text, with no conversion.
    case FREEXL_CELL_TIME:
        *value = textCell();
        return true;
    case FREEXL_CELL_DATE: {
        // A date Excel has no day for (1900-02-29) stays as its text.
        const QDate date = QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
        *value = date.isValid() ? QVariant(date) : textCell();
        return true;
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime time = QDateTime::fromString(text(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        *value = time.isValid() ? QVariant(time) : textCell();
        return true;
    }
    default:
        // The caller treats an unknown type as corruption and reports the cell's row and column,
        // counted from 1.
        return false;
    }
}

// The open workbook, closed however reading ends.
class Handle {
public:
    ~Handle() { freexl_close(handle_); } // also frees what a failed open allocated
    // Gives freexl_open the slot it fills; the destructor closes whatever ends up there.
    const void** out() { return &handle_; }
    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

bool readNames(const void* handle, QStringList* names, QString* reason) {
    unsigned int count = 0;
    const int counted = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    if (counted != FREEXL_OK) {
        *reason = failure(counted);
        return false;
    }
    if (count == 0) {
        *reason = WorkbookMessage::noSheets();
        return false;
    }
    // Sheet indexes are unsigned short, so listing stops after index 0xFFFF even if freexl reports
    // more sheets. read() uses the same list, so the two stay in step.
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        const int named = freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        if (named != FREEXL_OK) {
            *reason = failure(named);
            return false;
        }
        *names << QString::fromUtf8(name);
    }
    return true;
}

bool readCells(const void* handle, unsigned short index, SheetTable* table, QString* reason) {
    // The sheet must be selected before its dimensions and cells are asked for; each step runs
    // only if the one before it succeeded.
    int code = freexl_select_active_worksheet(handle, index);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (code != FREEXL_OK) {
        *reason = failure(code);
        return false;
    }
    // The dimensions are the file's word: a crafted one claims billions of rows.
    if (rows > SheetGrid::kMaxRows || columns > SheetGrid::kMaxColumns) {
        *reason = WorkbookMessage::tooLarge(QStringLiteral("%1行%2列").arg(rows).arg(columns));
        return false;
    }
    SheetGrid grid;
    for (unsigned int row = 0; row < rows; ++row) {
        // Past the heading row only the columns under a heading are read.
        const int width = row == 0 ? columns : qMin<int>(columns, grid.headingCount());
        if (width == 0 && row > 0)
            break;
        for (int column = 0; column < width; ++column) {
            FreeXL_CellValue cell;
            QVariant value;
            code = freexl_get_cell_value(handle, row, static_cast<unsigned short>(column), &cell);
            // A freexl error gives freexl's message; a type that cellValue() rejects gives a
            // corruption message naming the cell.
            if (code != FREEXL_OK || !cellValue(cell, &value)) {
                *reason = code != FREEXL_OK
                              ? failure(code)
                              : WorkbookMessage::corrupt(
                                    QStringLiteral("第%1行第%2列").arg(row + 1).arg(column + 1));
                return false;
            }
            // SheetGrid refuses a heading cell after data rows and a table past its cell limit; it
            // sets the reason itself.
            if (!grid.set(row, column, value, reason))
                return false;
        }
    }
    *table = grid.table();
    return true;
}

} // namespace

XlsContents FreexlReader::read(const QString& path) {
    XlsContents contents;
    Handle handle;
    const int opened = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (opened != FREEXL_OK) {
        contents.error = failure(opened);
        return contents;
    }
    unsigned int protection = 0;
    const int queried = freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &protection);
    if (queried != FREEXL_OK) {
        contents.error = failure(queried);
        return contents;
    }
    // Only this protection value is refused here; any other value goes on to reading.
    if (protection == FREEXL_BIFF_OBFUSCATED) {
        contents.error = WorkbookMessage::encrypted();
        return contents;
    }
    if (!readNames(handle.get(), &contents.names, &contents.error))
        return contents;
    for (qsizetype i = 0; i < contents.names.size(); ++i) {
        XlsContents::Sheet sheet;
        // The result is not checked because a failure is recorded in sheet.error, and the sheet is
        // added either way so that sheets line up with names.
        readCells(handle.get(), static_cast<unsigned short>(i), &sheet.table, &sheet.error);
        contents.sheets << sheet;
    }
    return contents;
}
