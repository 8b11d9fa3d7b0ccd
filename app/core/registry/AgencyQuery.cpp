/*
 * Builds the agency search on the DL table and supplies the fixed choice lists of the agency form.
 * condition binds one contains-pattern to the name, contact and telephone columns. Unless the
 * category is empty or the all-categories choice, it also tests the three category columns. search
 * puts the SELECT in front.
 */
#include "AgencyQuery.h"

#include "LikePattern.h"

QStringList AgencyQuery::categories() {
    return {QStringLiteral("中央投资项目"),     QStringLiteral("工程建设项目"),
            QStringLiteral("机电产品国际招标"), QStringLiteral("政府采购"),
            QStringLiteral("药品招标"),         QStringLiteral("科技项目招标"),
            QStringLiteral("资产处置拍卖")};
}

QStringList AgencyQuery::grades() {
    return {QStringLiteral("甲级"), QStringLiteral("乙级"), QStringLiteral("丙级")};
}

BoundSql AgencyQuery::condition(const QString& text, const QString& category) {
    // The text is matched literally: % and _ typed by a user are no wildcards.
    const QString pattern = LikePattern::contains(text);
    // The same pattern is bound three times, once per column; ESCAPE '\\' in the C++ string
    // reaches the SQL as a single backslash.
    BoundSql sql("(DLName LIKE ? ESCAPE '\\' OR DLLxr LIKE ? ESCAPE '\\' OR DLTel LIKE ? ESCAPE "
                 "'\\')",
                 {pattern, pattern, pattern});
    if (!category.isEmpty() && category != allCategories())
        sql += BoundSql(" AND (dltype = ? OR dltype2 = ? OR dltype3 = ?)",
                        {category, category, category});
    return sql;
}

BoundSql AgencyQuery::search(const QString& text, const QString& category) {
    return BoundSql("SELECT * FROM DL WHERE ") + condition(text, category);
}
