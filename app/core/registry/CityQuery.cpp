/*
 * Builds the city picker's search over the City table's city column.
 */
#include "CityQuery.h"

#include "LikePattern.h"

BoundSql CityQuery::search(const QString& text) {
    return LikePattern::search("SELECT * FROM City", "city", text);
}
