#pragma once

#include "BoundSql.h"

#include <QString>

// Search boxes match what the user typed literally: % and _ are no
// wildcards. Use as "column LIKE ?" + LikePattern::kEscape with the value
// LikePattern::contains(text).
class LikePattern {
public:
    static inline const QString kEscape = QStringLiteral(" ESCAPE '\\'");
    // The pattern that finds text anywhere in a column.
    static QString contains(const QString& text);
    // The pattern of the values that begin with text.
    static QString startsWith(const QString& text);
    // text with the wildcards and the escape character escaped.
    static QString escaped(const QString& text);
    // A one-box search: select as it stands for an empty box, else only the
    // rows whose column contains text.
    static BoundSql search(const QString& select, const QString& column, const QString& text);
};
