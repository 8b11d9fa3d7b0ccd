/*
 * Parses one worksheet part with a streaming XML reader and writes each cell's value into a
 * SheetGrid. read counts only elements inside sheetData and tracks the current row and column. A
 * row or cell without an r attribute continues from the previous one. Each <c> yields a stored <v>
 * text or an inline <is> rich text, which cellValue converts by the t attribute. The conversion
 * uses the shared strings, style kinds and date system given to the constructor. The constructor
 * keeps references to the two lists, so they must outlive the reader.
 */
#include "XlsxSheetReader.h"

#include "ExcelValue.h"
#include "SheetGrid.h"
#include "XlsxXml.h"

#include <QVariant>
#include <QXmlStreamReader>

namespace {

// A row number as the sheet writes it ("7" for row 7, at most seven digits):
// the row from 0, or -1.
qint64 rowNumber(QStringView digits) {
    // More than seven digits is refused, which keeps the value far from overflow. "7" gives 6, and
    // "0" gives -1, which callers treat as no row.
    if (digits.isEmpty() || digits.size() > 7)
        return -1;
    qint64 row = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        row = row * 10 + (c.unicode() - u'0');
    }
    return row - 1;
}

// A cell reference such as "C7" (column letters, then the row): false for
// anything else. Bounds are the grid's to check.
bool cellReference(QStringView ref, qint64* row, qint64* column) {
    qsizetype letters = 0;
    qint64 col = 0;
    // At most four letters are taken. "AB12" gives col = 1*26 + 2 = 28, so the column is 27 from 0
    // and rowNumber sees "12". A fifth letter stays in the row text, where rowNumber rejects it.
    while (letters < ref.size() && letters < 4) {
        // toUpper lets lowercase references such as "c7" through.
        const char16_t c = ref[letters].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        col = col * 26 + (c - u'A' + 1);
        ++letters;
    }
    if (letters == 0)
        return false;
    *row = rowNumber(ref.mid(letters));
    *column = col - 1;
    return *row >= 0;
}

} // namespace

XlsxSheetReader::XlsxSheetReader(const QStringList& sharedStrings,
                                 const QList<NumberFormat::Kind>& styleKinds, bool date1904)
    : sharedStrings_(sharedStrings), styleKinds_(styleKinds), date1904_(date1904) {}

NumberFormat::Kind XlsxSheetReader::styleKind(QStringView style) const {
    // A cell without a style has the first one.
    bool ok = style.isEmpty();
    const qsizetype index = ok ? 0 : style.toLongLong(&ok);
    return ok && index >= 0 && index < styleKinds_.size() ? styleKinds_.at(index)
                                                          : NumberFormat::Kind::Number;
}

bool XlsxSheetReader::cellValue(const QXmlStreamAttributes& attributes, const QString* stored,
                                const QString& inlineText, QVariant* value, QString* detail) const {
    const QStringView type = attributes.value(QLatin1String("t"));
    // An inline string takes its text from <is>; any <v> is ignored.
    if (type == u"inlineStr") {
        *value = inlineText;
    } else if (!stored || type == u"e") {
        // No value, or an error such as #N/A: an empty cell.
        *value = QVariant();
    } else if (type == u"s") {
        bool ok = false;
        const qsizetype index = stored->trimmed().toLongLong(&ok);
        // The index must name an existing shared string. The detail quotes the stored text as
        // written.
        if (!ok || index < 0 || index >= sharedStrings_.size()) {
            *detail = QStringLiteral("没有第%1个共享字符串").arg(*stored);
            return false;
        }
        *value = sharedStrings_.at(index);
    } else if (type == u"str") {
        *value = *stored; // a formula's text result
    } else if (type == u"b") {
        const QString flag = stored->trimmed();
        // Any other flag fails with no detail, so the message names only the part and line.
        if (flag != u"0" && flag != u"1" && flag != u"true" && flag != u"false")
            return false;
        *value = flag == u"1" || flag == u"true";
    } else if (type == u"d") {
        *value = ExcelValue::isoDate(*stored, styleKind(attributes.value(QLatin1String("s"))));
        // An ISO date that ExcelValue cannot read is kept as its text rather than failing.
        if (!value->isValid())
            *value = *stored;
    } else if (type.isEmpty() || type == u"n") {
        *value = QVariant();
        // A blank or whitespace-only <v> stays an empty cell instead of failing the number parse.
        if (!stored->trimmed().isEmpty()) {
            bool ok = false;
            const double number = stored->toDouble(&ok);
            if (!ok)
                return false;
            *value = ExcelValue::serial(number, styleKind(attributes.value(QLatin1String("s"))),
                                        date1904_);
        }
    } else {
        // An unknown type fails the whole part.
        return false;
    }
    // An empty string from any branch becomes an empty cell, so the grid never holds "".
    if (value->typeId() == QMetaType::QString && value->toString().isEmpty())
        *value = QVariant();
    return true;
}

bool XlsxSheetReader::read(const QByteArray& bytes, const QString& part, SheetGrid* grid,
                           QString* reason) const {
    QXmlStreamReader xml(bytes);
    const auto broken = [&] {
        *reason = XlsxXml::failure(xml, part);
        return false;
    };
    bool inData = false;
    qint64 row = -1;
    qint64 column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        // The sheetData end is checked before the start-element filter, because an end element
        // would otherwise be skipped by the continue below.
        if (xml.isEndElement() && xml.name() == u"sheetData")
            inData = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"sheetData") {
            inData = true;
            continue;
        }
        if (!inData)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"row") {
            // A row without its number follows the one before.
            row = attributes.hasAttribute(QLatin1String("r"))
                      ? rowNumber(attributes.value(QLatin1String("r")))
                      : row + 1;
            column = -1;
            // A row without r follows the one before, so a first such row goes from -1 to 0. A bad
            // r makes rowNumber return -1 and fails the part.
            if (row < 0)
                return broken();
            continue;
        }
        if (xml.name() != u"c") {
            // Anything inside sheetData that is neither a row nor a cell is skipped together with
            // its children.
            xml.skipCurrentElement();
            continue;
        }
        qint64 cellRow = row;
        // A cell without its reference stands right of the one before.
        qint64 cellColumn = column + 1;
        if (attributes.hasAttribute(QLatin1String("r")) &&
            !cellReference(attributes.value(QLatin1String("r")), &cellRow, &cellColumn))
            return broken();
        // A cell without r that comes before any <row> still has row -1 and is refused.
        if (cellRow < 0)
            return broken();
        // The next cell without r then lands one column to the right of this one.
        column = cellColumn;

        QString stored;
        bool hasStored = false;
        QString inlineText;
        // Reads the cell's children until its end tag. The last <v> wins, and <f> and extension
        // elements are skipped.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v") {
                stored = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasStored = true;
            } else if (xml.name() == u"is") {
                inlineText = XlsxXml::richText(xml);
            } else {
                xml.skipCurrentElement(); // a formula, or an extension
            }
        }
        // Leaving the loop lets the check after it report the XML error with its line.
        if (xml.hasError())
            break;

        QVariant value;
        QString detail;
        if (!cellValue(attributes, hasStored ? &stored : nullptr, inlineText, &value, &detail)) {
            *reason = XlsxXml::failure(xml, part, detail);
            return false;
        }
        // The grid checks bounds and writes its own reason on failure.
        if (!grid->set(cellRow, cellColumn, value, reason))
            return false;
    }
    if (xml.hasError())
        return broken();
    return true;
}
