/*
 * Searches the phrase table by the Str column.
 */
#include "PhraseQuery.h"

#include "LikePattern.h"

BoundSql PhraseQuery::search(const QString& text) {
    return LikePattern::search("SELECT * FROM Str", "Str", text);
}
