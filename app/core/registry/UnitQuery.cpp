/*
 * Searches units by the UnitName column of table Unit.
 */
#include "UnitQuery.h"

#include "LikePattern.h"

BoundSql UnitQuery::search(const QString& text) {
    return LikePattern::search("SELECT * FROM Unit", "UnitName", text);
}
