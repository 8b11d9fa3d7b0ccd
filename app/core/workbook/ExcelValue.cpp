/*
 * Turns raw spreadsheet numbers and ISO date texts into the QVariant types that sheet tables hold.
 * number() keeps integral values as qint64; serial() routes number formats and out-of-range
 * serials to number(), and otherwise splits the serial into a day and a second of that day before
 * building a date, date-time or time text. isoDate() parses a date with or without a time and
 * shapes it by the same kinds.
 */
#include "ExcelValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {

constexpr double kExactIntegers = 9007199254740992.0; // 2^53
constexpr qint64 kSecondsPerDay = 86400;
constexpr double kLastSerial = 2958466.0; // the day after 9999-12-31 in the 1900 system

QString timeText(qint64 secondOfDay) {
    return QTime(0, 0).addSecs(static_cast<int>(secondOfDay)).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

QVariant ExcelValue::number(double value) {
    if (!std::isfinite(value))
        return QVariant();
    // The trunc test plus the 2^53 bound make the qint64 cast exact; -0.0 passes and becomes 0.
    if (std::trunc(value) == value && std::fabs(value) < kExactIntegers)
        return QVariant(static_cast<qint64>(value));
    return QVariant(value);
}

QVariant ExcelValue::serial(double days, NumberFormat::Kind kind, bool date1904) {
    // A negative serial, a non-finite one or one past the last day goes to number(), which makes
    // NaN and infinity empty.
    if (kind == NumberFormat::Kind::Number || !std::isfinite(days) || days < 0 ||
        days >= kLastSerial)
        return number(days);
    // Excel shows a time to the second, rounding: 0.604340277 is 14:30:15.
    const qint64 seconds = std::llround(days * kSecondsPerDay);
    // Rounding to whole seconds comes first, so a fraction just below midnight moves on to the
    // next day: 45000.99999999 days round to 45001 days and second 0.
    const qint64 day = seconds / kSecondsPerDay;
    const qint64 secondOfDay = seconds % kSecondsPerDay;
    if (kind == NumberFormat::Kind::Time)
        return timeText(secondOfDay);

    QDate date;
    // In the 1904 system, day 0 is 1904-01-01.
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(day);
    } else if (day == 60) {
        const QString text = QStringLiteral("1900-02-29");
        return kind == NumberFormat::Kind::Date ? text : text + u' ' + timeText(secondOfDay);
    } else {
        // Day 1 is 1900-01-01; from day 61 on, one day is taken up by 1900-02-29.
        date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
    }
    if (kind == NumberFormat::Kind::Date)
        return date;
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(secondOfDay)));
}

QVariant ExcelValue::isoDate(const QString& text, NumberFormat::Kind kind) {
    const QString trimmed = text.trimmed();
    // Text without a 'T' is read as a plain date, whatever the kind.
    if (!trimmed.contains(u'T')) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    QDateTime time = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!time.isValid())
        return QVariant();
    if (kind == NumberFormat::Kind::Date)
        return time.date();
    if (kind == NumberFormat::Kind::Time)
        return time.time().toString(QStringLiteral("hh:mm:ss"));
    // Seconds, as a serial date-time reads.
    const QTime t = time.time();
    // Milliseconds are dropped, so the value matches what serial() gives for the same moment.
    return QDateTime(time.date(), QTime(t.hour(), t.minute(), t.second()));
}
