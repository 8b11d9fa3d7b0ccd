#include "PhraseQuery.h"

#include "LikePattern.h"

BoundSql PhraseQuery::search(const QString& text) {
    if (text.isEmpty())
        return BoundSql("SELECT * FROM Str");
    return BoundSql("SELECT * FROM Str WHERE Str LIKE ?" + LikePattern::kEscape,
                    {LikePattern::contains(text)});
}
