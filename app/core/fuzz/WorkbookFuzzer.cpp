// Any bytes as an expert import workbook: the reader either refuses them
// with a reason or lists sheets, each of which reads into a table whose rows
// are as wide as its headings, or is refused with a reason. It never crashes
// or hangs.
#include "SheetTable.h"
#include "Workbook.h"

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <cstdlib>

namespace {

bool isCell(const QVariant& cell) {
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

void checkTable(const SheetTable& table) {
    for (const QString& heading : table.headings) {
        if (heading != heading.trimmed())
            std::abort();
    }
    for (const QList<QVariant>& row : table.rows) {
        if (row.size() != table.headings.size())
            std::abort();
        for (const QVariant& cell : row) {
            if (!isCell(cell))
                std::abort();
            (void)cellText(cell);
        }
    }
    // Trailing empty rows are dropped.
    if (!table.rows.isEmpty()) {
        bool any = false;
        for (const QVariant& cell : table.rows.last())
            any = any || cell.isValid();
        if (!any)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto workbook = Workbook::fromBytes(bytes, &error);
    if (!workbook) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (workbook->sheetNames().isEmpty())
        std::abort();
    for (const QString& name : workbook->sheetNames()) {
        SheetTable table;
        QString sheetError;
        if (workbook->readSheet(name, &table, &sheetError))
            checkTable(table);
        else if (sheetError.isEmpty())
            std::abort();
    }
    return 0;
}
