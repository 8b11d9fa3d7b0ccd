#pragma once

#include "NumberFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QVariant;
class QXmlStreamAttributes;
class SheetGrid;

// Reads one worksheet part of an .xlsx (xl/worksheets/sheetN.xml) into a
// grid, with the workbook's shared strings, the number-format kind of each
// cell style and its date system.
class XlsxSheetReader {
public:
    XlsxSheetReader(const QStringList& sharedStrings, const QList<NumberFormat::Kind>& styleKinds,
                    bool date1904);

    // False with the reason when the part is no well-formed sheet.
    bool read(const QByteArray& xml, const QString& part, SheetGrid* grid, QString* reason) const;

private:
    NumberFormat::Kind styleKind(QStringView style) const;
    // A cell's value from its type (t), style (s) and stored text (<v>, null
    // when absent) or inline string; false, with what is wrong when it can
    // be said, when the text does not fit the type.
    bool cellValue(const QXmlStreamAttributes& attributes, const QString* stored,
                   const QString& inlineText, QVariant* value, QString* detail) const;

    const QStringList& sharedStrings_;
    const QList<NumberFormat::Kind>& styleKinds_;
    bool date1904_;
};
