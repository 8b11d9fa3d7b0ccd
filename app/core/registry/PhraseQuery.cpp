#include "PhraseQuery.h"

BoundSql PhraseQuery::search(const QString& text) {
    if (text.isEmpty())
        return BoundSql("SELECT * FROM Str");
    QString pattern = text;
    pattern.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return BoundSql("SELECT * FROM Str WHERE Str LIKE ? ESCAPE '\\'", {'%' + pattern + '%'});
}
