#pragma once

#include "NumberFormat.h"

#include <QString>
#include <QVariant>

// The cell values both readers hand to a sheet table, in the types its
// contract names.
class ExcelValue {
public:
    // A whole number that a double holds exactly (|v| < 2^53) as qint64, any
    // other finite number as double; not a number (NaN, infinity) as empty.
    static QVariant number(double value);
    // A date- or time-formatted number: days since the workbook's epoch, in
    // the 1900 system (with Lotus' fictitious 1900-02-29 as day 60, read as
    // that text) or the 1904 system. A date format gives a QDate, a date and
    // time a QDateTime to the second, a time alone the text "hh:mm:ss". A
    // serial outside 0..9999-12-31 stays a number.
    static QVariant serial(double days, NumberFormat::Kind kind, bool date1904);
    // An ISO 8601 date cell ("2023-04-05" or "2023-04-05T14:30:15"); invalid
    // when the text is no such date.
    static QVariant isoDate(const QString& text, NumberFormat::Kind kind);
};
