/*
 * Helpers shared by the .xlsx readers. richText gathers the visible text of a string item, and
 * failure phrases a damaged-part message with the part and the XML line number.
 */
#include "XlsxXml.h"

#include "WorkbookMessage.h"

#include <QXmlStreamReader>

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// "_xHHHH_" stands for the UTF-16 unit HHHH ("_x005F_" for an underscore).
QString unescape(const QString& text) {
    // Text with no "_x" is returned as is, without copying.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs seven characters, "_x", four hex digits and "_". The bound keeps text[i
        // + 6] inside the string.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            ushort unit = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int digit = hexDigit(text[k]);
                hex = digit >= 0;
                unit = static_cast<ushort>(unit * 16 + digit);
            }
            // A sequence whose four characters are not all hex is copied literally, one character
            // at a time.
            if (hex) {
                out += QChar(unit);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString elementText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

} // namespace

QString XlsxXml::richText(QXmlStreamReader& xml) {
    QString text;
    // Takes <t> text both directly under the item and inside <r> runs. Every other child, at
    // either level, is skipped whole.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"t") {
            text += elementText(xml);
        } else if (xml.name() == u"r") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"t")
                    text += elementText(xml);
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // Escapes are undone after the runs are joined, so an escape split across two runs is still
    // decoded.
    return unescape(text);
}

QString XlsxXml::failure(const QXmlStreamReader& xml, const QString& part, const QString& detail) {
    // The line is the reader's current line, so it points near where parsing stopped.
    const QString where = QStringLiteral("%1第%2行").arg(part).arg(xml.lineNumber());
    return WorkbookMessage::corrupt(detail.isEmpty() ? where : where + u'：' + detail);
}
