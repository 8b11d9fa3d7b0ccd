/*
 * Finds a column by its trimmed heading, and writes a cell's value as the text a user would have
 * typed, with numbers formatted by numberText() and every other type handled by cellText()'s
 * switch.
 */
#include "SheetTable.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cmath>

int SheetTable::column(const QString& heading) const {
    // Both sides are trimmed, since table() already trims the headings.
    return headings.indexOf(heading.trimmed());
}

namespace {

// A whole number is written out in full, as typed: 1e20 is "100000000000000000000".
QString numberText(double value) {
    // -0.0 equals 0, so it also gives "0".
    if (value == 0)
        return QStringLiteral("0"); // not "-0"
    // Precision 0 in 'f' form writes every digit, with no exponent and no decimal point.
    if (std::isfinite(value) && std::trunc(value) == value)
        return QString::number(value, 'f', 0);
    char buffer[64];
    // to_chars without a precision writes the shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

} // namespace

QString cellText(const QVariant& cell) {
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(cell.toDouble());
    case QMetaType::Bool:
        // What Excel shows for a boolean cell.
        return cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return cell.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        // qint64, QString and any other type go through QVariant's own conversion.
        return cell.toString();
    }
}
