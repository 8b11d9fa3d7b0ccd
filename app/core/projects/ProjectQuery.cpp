#include "ProjectQuery.h"

#include "LikePattern.h"

BoundSql ProjectQuery::condition(const QString& text) {
    const QString pattern = LikePattern::contains(text);
    return BoundSql("(ProJectName LIKE ?" + LikePattern::kEscape + " OR ProjcetUnit LIKE ?" +
                        LikePattern::kEscape + " OR PY LIKE ?" + LikePattern::kEscape + ")",
                    {pattern, pattern, pattern});
}

BoundSql ProjectQuery::search(const QString& text) {
    return BoundSql("SELECT * FROM project WHERE ") + condition(text);
}

BoundSql ProjectQuery::resultCondition(const QString& billID) {
    return BoundSql("billid = ?", {billID});
}
