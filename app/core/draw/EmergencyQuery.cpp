/*
 * Builds the bound SQL of the emergency designation's expert search and checks the typed specialty
 * number that may narrow it.
 */
#include "EmergencyQuery.h"

#include "LikePattern.h"

BoundSql EmergencyQuery::search(const QString& text, std::optional<int> typeName) {
    // The one pattern is bound to all four LIKE placeholders, and each carries LikePattern's
    // escape clause so that wildcards typed by the user match literally.
    const QString pattern = LikePattern::contains(text);
    const QString like = " LIKE ?" + LikePattern::kEscape;
    BoundSql sql("Select expert.expertID, expert.expertName, expert.Employer, expert.specialty, "
                 "expert.specialtyClass, expert.Mobile from expert where (expert.expertID" +
                     like + " or expert.expertName" + like + " or expert.PY" + like +
                     " or expert.Employer" + like + ")",
                 {pattern, pattern, pattern, pattern});
    // An expert linked twice to the specialty is listed once.
    if (typeName)
        sql +=
            BoundSql(" and expert.expertID in (select eid from expertSpecialtyType where tid = ?)",
                     {*typeName});
    return sql;
}

bool EmergencyQuery::parseTypeName(const QString& text, std::optional<int>* typeName) {
    // Cleared first, so empty input and invalid input both leave no specialty: " 7 " gives 7 and
    // true, "7a" gives none and false.
    typeName->reset();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok)
        *typeName = v;
    return ok;
}
