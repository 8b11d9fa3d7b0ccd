/*
 * Turns user text into LIKE patterns that match it literally, for statements that carry kEscape.
 */
#include "LikePattern.h"

QString LikePattern::escaped(const QString& text) {
    QString pattern = text;
    // The backslash goes first, or the escapes added for '%' and '_' would be doubled: 'a_b'
    // becomes 'a\_b'.
    pattern.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return pattern;
}

QString LikePattern::contains(const QString& text) {
    return '%' + escaped(text) + '%';
}

QString LikePattern::startsWith(const QString& text) {
    return escaped(text) + '%';
}

BoundSql LikePattern::search(const QString& select, const QString& column, const QString& text) {
    if (text.isEmpty())
        return BoundSql(select);
    return BoundSql(select + " WHERE " + column + " LIKE ?" + kEscape, {contains(text)});
}
