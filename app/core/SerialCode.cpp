/*
 * Finds the next code of a column by reading the codes that start with the prefix, parsing the
 * digits after it and formatting the highest number plus one. With Fixed the query sorts
 * descending and stops at the first code of exactly the width; with AtLeast every row is read.
 * Table and column are spliced into the statement text, so both are checked as plain identifiers
 * before anything runs.
 */
#include "SerialCode.h"

#include "LikePattern.h"
#include "SqlRun.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariantList>

bool SerialCode::isPlainIdentifier(const QString& name) {
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]*$");
    return re.match(name).hasMatch();
}

namespace {

// The number of a code of the right form, or -1.
qlonglong numberOf(const QString& code, const QString& prefix, int width, SerialCode::Width mode) {
    if (!code.startsWith(prefix))
        return -1;
    // With prefix 'P' and width 4, Fixed accepts 'P0042' as 42 but not 'P042' or 'P00042'; AtLeast
    // also accepts 'P10000'.
    const QStringView digits = QStringView(code).mid(prefix.size());
    const bool sizeFits =
        mode == SerialCode::Width::Fixed ? digits.size() == width : digits.size() >= width;
    // Eighteen digits always fit the number.
    if (!sizeFits || digits.isEmpty() || digits.size() > 18)
        return -1;
    for (QChar c : digits)
        if (c < '0' || c > '9')
            return -1;
    return digits.toLongLong();
}

} // namespace

QString SerialCode::next(const QSqlDatabase& db, const QString& table, const QString& column,
                         const QString& prefix, int width, Width mode, QString* error) {
    const QString pre = prefix.trimmed();
    // Only the trimmed prefix is used, both in the LIKE and in the parsing of each code.
    QString sql = "SELECT " + column + " As A FROM " + table;
    QVariantList values;
    if (!pre.isEmpty()) {
        sql += " WHERE " + column + " LIKE ? ESCAPE '\\'";
        values << LikePattern::startsWith(pre);
    }
    // Of one width, the highest code is the first in descending text order;
    // of several widths every code must be looked at.
    if (mode == Width::Fixed)
        sql += " ORDER BY " + column + " DESC";
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column)) {
        if (error)
            *error = sql;
        return {};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!RunBound(q, sql, values, nullptr)) {
        if (error)
            *error = sql;
        return {};
    }
    // Starting at 0 makes the first code number 1 when no code fits: prefix 'P' at width 4 gives
    // 'P0001'.
    qlonglong highest = 0;
    while (q.next()) {
        const qlonglong n = numberOf(q.value(0).toString().trimmed(), pre, width, mode);
        if (n < 0)
            continue;
        highest = std::max(highest, n);
        if (mode == Width::Fixed)
            break;
    }
    return format(pre, highest + 1, width);
}

QString SerialCode::format(const QString& prefix, qlonglong number, int width) {
    // arg pads with zeros only up to the width: 12345 at width 4 stays 'P12345' with prefix 'P'.
    return prefix + QStringLiteral("%1").arg(number, width, 10, QChar('0'));
}
