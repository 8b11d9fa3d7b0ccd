/*
 * Turns an XlsContents into bytes with QDataStream and back. The order is: a magic number, the
 * workbook error, the sheet names, a sheet count, then each sheet's error, headings and rows, and
 * finally an end marker. toBytes and fromBytes must keep the same order. fromBytes fills a local
 * copy and assigns *contents only after every check passes, so a failed decode leaves the caller's
 * object untouched.
 */
#include "XlsContents.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x584C5331; // "XLS1"
constexpr quint32 kEnd = 0x454E4431;   // "END1": the reader got to the end
// The writer and this reader both fix the stream version, so QString, QList and QVariant are
// encoded the same way on both sides.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_4;

} // namespace

QByteArray XlsContents::toBytes() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << kMagic << error << names << quint32(sheets.size());
    for (const Sheet& sheet : sheets)
        out << sheet.error << sheet.table.headings << sheet.table.rows;
    out << kEnd;
    return bytes;
}

bool XlsContents::fromBytes(const QByteArray& bytes, XlsContents* contents) {
    QDataStream in(bytes);
    in.setVersion(kVersion);
    quint32 magic = 0;
    quint32 count = 0;
    XlsContents read;
    in >> magic >> read.error >> read.names >> count;
    // The count must equal the number of names. This guarantees one Sheet per name, which
    // XlsWorkbook::readSheet relies on when it indexes sheets by a name's position.
    if (in.status() != QDataStream::Ok || magic != kMagic || count != quint32(read.names.size()))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        Sheet sheet;
        in >> sheet.error >> sheet.table.headings >> sheet.table.rows;
        if (in.status() != QDataStream::Ok)
            return false;
        // Every row must be as wide as its headings, or the whole transfer is refused.
        for (const QList<QVariant>& row : std::as_const(sheet.table.rows)) {
            if (row.size() != sheet.table.headings.size())
                return false;
        }
        read.sheets << sheet;
    }
    quint32 end = 0;
    in >> end;
    // The end marker catches a transfer cut short, and atEnd() refuses trailing bytes after it.
    if (in.status() != QDataStream::Ok || end != kEnd || !in.atEnd())
        return false;
    *contents = read;
    return true;
}
