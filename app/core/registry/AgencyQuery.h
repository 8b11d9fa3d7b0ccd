#pragma once

#include "BoundSql.h"

#include <QStringList>

// The agencies' search and the fixed lists of their form.
class AgencyQuery {
public:
    // The choice of the search that takes every category.
    static QString allCategories() { return QStringLiteral("所有"); }
    // Project categories an agency may be listed under, up to three of them.
    static QStringList categories();
    // Qualification grades.
    static QStringList grades();

    // Agencies whose name, contact or telephone contains text, listed under
    // the category in any of their three category columns (every agency for
    // allCategories()).
    static BoundSql condition(const QString& text, const QString& category);
    // The whole search: "SELECT * FROM DL WHERE " + condition.
    static BoundSql search(const QString& text, const QString& category);
};
