#include "ProjectQuery.h"

#include "LikePattern.h"

BoundSql ProjectQuery::condition(const QString& text) {
    const QString pattern = LikePattern::contains(text);
    // Initials are typed in either case; PostgreSQL's LIKE, unlike the other
    // engines', tells the cases apart.
    return BoundSql("(ProJectName LIKE ?" + LikePattern::kEscape + " OR ProjcetUnit LIKE ?" +
                        LikePattern::kEscape + " OR UPPER(PY) LIKE ?" + LikePattern::kEscape + ")",
                    {pattern, pattern, pattern.toUpper()});
}

BoundSql ProjectQuery::search(const QString& text) {
    return BoundSql("SELECT * FROM project WHERE ") + condition(text);
}

BoundSql ProjectQuery::resultCondition(const QString& billID) {
    return BoundSql("billid = ?", {billID});
}
