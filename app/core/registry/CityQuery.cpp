#include "CityQuery.h"

#include "LikePattern.h"

BoundSql CityQuery::search(const QString& text) {
    if (text.isEmpty())
        return BoundSql("SELECT * FROM City");
    return BoundSql("SELECT * FROM City WHERE city LIKE ?" + LikePattern::kEscape,
                    {LikePattern::contains(text)});
}
