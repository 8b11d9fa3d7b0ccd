#pragma once

#include <QString>

class QXmlStreamReader;

// Pieces of SpreadsheetML that the workbook's parts and its sheets share.
class XlsxXml {
public:
    // The text of a string item (<si> in the shared strings, <is> in a cell),
    // read from its start element to its end: plain <t>, or the <t> of every
    // rich-text run <r> joined; phonetic guides (<rPh>) are not part of the
    // text. Excel's escapes of characters XML cannot carry ("_x000D_") are
    // undone.
    static QString richText(QXmlStreamReader& xml);
    // Why a part could not be parsed, naming the part, the line and what is
    // wrong there when it can be said.
    static QString failure(const QXmlStreamReader& xml, const QString& part,
                           const QString& detail = {});
};
