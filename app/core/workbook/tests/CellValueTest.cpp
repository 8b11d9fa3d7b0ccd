// The rules that turn Excel's stored numbers and formats into the cells and
// texts the import sees.
#include "ExcelValue.h"
#include "NumberFormat.h"
#include "QStringPrinter.h"
#include "SheetTable.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using Kind = NumberFormat::Kind;

// Type name and cell text for failure messages; an empty QVariant has no type name and prints as
// "empty".
std::string describe(const QVariant& v) {
    return std::string(v.typeName() ? v.typeName() : "empty") + " " + cellText(v).toStdString();
}

// The type is compared first, because a value of another type that QVariant still finds equal
// would otherwise pass, and the import tells qint64 from double.
void expectCell(const QVariant& actual, const QVariant& expected, const std::string& where) {
    EXPECT_EQ(actual.typeId(), expected.typeId()) << where << ": " << describe(actual);
    EXPECT_EQ(actual, expected) << where << ": " << describe(actual);
}

TEST(NumberFormat, TellsDatesAndTimesFromNumbersInCustomCodes) {
    struct Case {
        const char* code;
        Kind kind;
    };
    // As the cases show, a date or time letter counts only outside quotes, backslash escapes and
    // locale brackets; m is a month unless it sits beside h or s; and a date part together with a
    // time part makes DateTime.
    const std::vector<Case> cases = {
        {"General", Kind::Number},
        {"0.00", Kind::Number},
        {"#,##0_);[Red](#,##0)", Kind::Number},
        {"0%", Kind::Number},
        {"0.00E+00", Kind::Number},
        {"@", Kind::Number},
        {"0.00\" days\"", Kind::Number},   // letters in quotes are text
        {"0\\d", Kind::Number},            // an escaped letter is text
        {"[$-804]#,##0.00", Kind::Number}, // a locale in brackets
        {"yyyy-mm-dd", Kind::Date},
        {"m/d/yyyy", Kind::Date},
        {"mmm", Kind::Date}, // m alone is a month
        {"yyyy\"年\"m\"月\"d\"日\"", Kind::Date},
        {"[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"", Kind::Date},
        {"YYYY-MM-DD", Kind::Date},
        {"yyyy-mm-dd;@", Kind::Date},
        {"yyyy-mm-dd hh:mm:ss", Kind::DateTime},
        {"m/d/yy h:mm AM/PM", Kind::DateTime},
        {"hh:mm:ss", Kind::Time},
        {"mm:ss", Kind::Time}, // m beside s is minutes
        {"h:mm AM/PM", Kind::Time},
        {"[h]:mm", Kind::Time},
        {"[mm]:ss", Kind::Time},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::custom(QString::fromUtf8(c.code)), c.kind) << c.code;
}

TEST(NumberFormat, KnowsTheBuiltInDateFormatsByTheirIds) {
    // Built-in ids map to fixed kinds, e.g. 14 to Date, 18 to Time and 22 to DateTime, while 0, 9,
    // 49 and 164 read as Number.
    const std::vector<std::pair<int, Kind>> cases = {
        {0, Kind::Number},  {1, Kind::Number}, {9, Kind::Number},    {14, Kind::Date},
        {17, Kind::Date},   {18, Kind::Time},  {22, Kind::DateTime}, {31, Kind::Date},
        {32, Kind::Time},   {45, Kind::Time},  {49, Kind::Number},   {57, Kind::Date},
        {164, Kind::Number}};
    for (const auto& [id, kind] : cases)
        EXPECT_EQ(NumberFormat::builtin(id), kind) << id;
}

TEST(ExcelValue, KeepsWholeNumbersThatADoubleHoldsExactlyAsIntegers) {
    // Above 2^53 doubles skip integers, so the bound is exclusive: 2^53 - 1 becomes qint64
    // 9007199254740991 while 2^53 itself stays a double, as does 1e20; -0.0 becomes qint64 0, and
    // NaN and infinity become an empty cell.
    const double two53 = 9007199254740992.0;
    const std::vector<std::pair<double, QVariant>> cases = {
        {13800138000.0, QVariant(qint64(13800138000))},
        {0.0, QVariant(qint64(0))},
        {-0.0, QVariant(qint64(0))},
        {-5.0, QVariant(qint64(-5))},
        {two53 - 1, QVariant(qint64(9007199254740991))},
        {two53, QVariant(two53)},
        {1.5, QVariant(1.5)},
        {1e20, QVariant(1e20)},
        {std::numeric_limits<double>::quiet_NaN(), QVariant()},
        {std::numeric_limits<double>::infinity(), QVariant()},
    };
    for (const auto& [number, expected] : cases)
        expectCell(ExcelValue::number(number), expected, std::to_string(number));
}

TEST(ExcelValue, ReadsSerialDatesInBothDateSystems) {
    struct Case {
        double serial;
        Kind kind;
        bool date1904;
        QVariant expected;
    };
    const QTime afternoon(14, 30, 15);
    // In the 1900 system serial 1 is 1900-01-01 and serial 60 is a 29 February that QDate cannot
    // hold, so it comes back as text. The 1904 system starts at 0 for 1904-01-01, so 43559 there
    // is 45021 here, 1462 days apart. A day's fraction times 86400 gives seconds: 0.60434027778 ×
    // 86400 ≈ 52215 s, which is 14:30:15. Likewise 0.999999 × 86400 ≈ 86399.91 s rounds to 86400,
    // the next midnight.
    const std::vector<Case> cases = {
        {1, Kind::Date, false, QDate(1900, 1, 1)},
        {59, Kind::Date, false, QDate(1900, 2, 28)},
        // Lotus' leap day, which Excel keeps so its serials stay the same.
        {60, Kind::Date, false, QString("1900-02-29")},
        {61, Kind::Date, false, QDate(1900, 3, 1)},
        {45021, Kind::Date, false, QDate(2023, 4, 5)},
        // A date format shows the day of a serial with a time in it.
        {45021.75, Kind::Date, false, QDate(2023, 4, 5)},
        {45021.60434027778, Kind::DateTime, false, QDateTime(QDate(2023, 4, 5), afternoon)},
        // Rounded to the second, as Excel shows it; to the next day at midnight.
        {45021.999999, Kind::DateTime, false, QDateTime(QDate(2023, 4, 6), QTime(0, 0))},
        {45021, Kind::DateTime, false, QDateTime(QDate(2023, 4, 5), QTime(0, 0))},
        {0.60434027778, Kind::Time, false, QString("14:30:15")},
        {0, Kind::Date, true, QDate(1904, 1, 1)},
        {43559, Kind::Date, true, QDate(2023, 4, 5)},
        {2958465, Kind::Date, false, QDate(9999, 12, 31)},
        // Outside Excel's dates a serial stays the number it is.
        {2958466, Kind::Date, false, QVariant(qint64(2958466))},
        {-1, Kind::Date, false, QVariant(qint64(-1))},
        {45021, Kind::Number, false, QVariant(qint64(45021))},
    };
    for (const Case& c : cases)
        expectCell(ExcelValue::serial(c.serial, c.kind, c.date1904), c.expected,
                   std::to_string(c.serial) + (c.date1904 ? " (1904)" : ""));
}

TEST(CellText, WritesEachCellAsItWasTyped) {
    // Integers print in full and doubles in shortest form: 1e20 is written out, but 1e-07 keeps
    // its exponent. -0.0 prints as 0, booleans as TRUE and FALSE, and dates in ISO form. Strings
    // come back exactly as stored, spaces and leading zeros included.
    const std::vector<std::pair<QVariant, QString>> cases = {
        {QVariant(), ""},
        {QVariant(qint64(13800138000)), "13800138000"},
        {QVariant(qint64(-5)), "-5"},
        {QVariant(1.5), "1.5"},
        {QVariant(1e20), "100000000000000000000"},
        {QVariant(-0.0), "0"},
        {QVariant(0.1), "0.1"},
        {QVariant(1.0 / 3), "0.3333333333333333"},
        {QVariant(1e-7), "1e-07"},
        {QVariant(0.25), "0.25"},
        {QVariant(true), "TRUE"},
        {QVariant(false), "FALSE"},
        {QVariant(QDate(2023, 4, 5)), "2023-04-05"},
        {QVariant(QDateTime(QDate(2023, 4, 5), QTime(14, 30, 15))), "2023-04-05 14:30:15"},
        {QVariant(QString("  前后空格  ")), "  前后空格  "},
        {QVariant(QString("0013")), "0013"},
    };
    for (const auto& [cell, text] : cases)
        EXPECT_EQ(cellText(cell), text) << describe(cell);
}

TEST(CellText, ShortestTextReadsBackTheSameNumber) {
    // Each text must parse back to the identical double, so 0.1 + 0.2 needs all the digits of
    // 0.30000000000000004 rather than 0.3.
    for (const double v : {0.1 + 0.2, 123456.789, 1.0 / 7, 2.5e-300, 6.02214076e23}) {
        const QString text = cellText(QVariant(v));
        EXPECT_EQ(text.toDouble(), v) << text.toStdString();
    }
}

TEST(SheetTable, FindsAColumnByItsTrimmedHeading) {
    // "移动电话" appears twice: the lookup trims its argument and returns the first match, 1; an
    // unknown or empty heading gives -1.
    SheetTable table;
    table.headings = {"专家姓名", "移动电话", "移动电话"};
    EXPECT_EQ(table.column("专家姓名"), 0);
    EXPECT_EQ(table.column(" 移动电话 "), 1);
    EXPECT_EQ(table.column("固定电话"), -1);
    EXPECT_EQ(table.column(""), -1);
}

} // namespace
