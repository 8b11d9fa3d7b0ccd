/*
 * Builds the SQL text and bound values for the expert search and the designation search.
 * selectList gives the column list, while textAndIndustry, linkedTo and condition add WHERE
 * clauses as BoundSql pieces that are joined with +, so placeholders and values stay in step.
 */
#include "ExpertQuery.h"

#include "LikePattern.h"

QStringList ExpertQuery::classes() {
    return {QStringLiteral("技术类"), QStringLiteral("经济类"), QStringLiteral("造价类")};
}

QList<ExportColumn> ExpertQuery::columns() {
    return {
        {"expertID", QStringLiteral("专家编号")},       {"expertName", QStringLiteral("专家姓名")},
        {"Employer", QStringLiteral("工作单位")},       {"tel", QStringLiteral("固定电话")},
        {"Mobile", QStringLiteral("移动电话")},         {"sex", QStringLiteral("性别")},
        {"specialty", QStringLiteral("专家行业")},      {"Title", QStringLiteral("职称")},
        {"specialtyClass", QStringLiteral("专业类别")}, {"duty", QStringLiteral("职务")}};
}

QList<ExportColumn> ExpertQuery::designationColumns() {
    return {{"expertID", QStringLiteral("专家编号")},
            {"expertName", QStringLiteral("专家姓名")},
            {"Employer", QStringLiteral("工作单位")},
            {"ischeck", QStringLiteral("条件")}};
}

QString ExpertQuery::selectList(const QList<ExportColumn>& columns) {
    // The number first: a paged list settles ties by its first column. The
    // photographs and résumés are never read for a list.
    QStringList fields;
    for (const ExportColumn& c : columns)
        fields << c.field;
    // Field names go into the SQL as written in the column lists, and the WHERE is left open for a
    // condition to follow.
    return "SELECT " + fields.join(", ") + " FROM expert WHERE ";
}

// Five placeholders: the same text pattern four times, upper-cased for the initials, then the
// industry pattern.
BoundSql ExpertQuery::textAndIndustry(const QString& text, const QString& industry) {
    const QString like = " LIKE ?" + LikePattern::kEscape;
    const QString pattern = LikePattern::contains(text);
    // Initials are typed in either case; PostgreSQL's LIKE, unlike the other
    // engines', tells the cases apart.
    return BoundSql(
        "(expertID" + like + " OR expertName" + like + " OR UPPER(PY)" + like + " OR Employer" +
            like + ") AND specialty" + like,
        {pattern, pattern, pattern.toUpper(), pattern, LikePattern::contains(industry)});
}

BoundSql ExpertQuery::linkedTo(std::optional<int> specialtyKey) {
    // With no specialty an empty BoundSql is returned, which adds neither text nor values.
    if (!specialtyKey)
        return {};
    // An IN subquery, not a join, so an expert appears once whatever number of links matches.
    return BoundSql(" AND expertID IN (SELECT eid FROM expertSpecialtyType WHERE tid = ?)",
                    {*specialtyKey});
}

BoundSql ExpertQuery::condition(const ExpertFilter& filter) {
    BoundSql sql = textAndIndustry(filter.text, filter.industry) + linkedTo(filter.specialtyKey);
    // The city is matched exactly and only when given; the class always takes part as a contains
    // pattern.
    if (!filter.city.isEmpty())
        sql += BoundSql(" AND City = ?", {filter.city});
    sql += BoundSql(" AND specialtyClass LIKE ?" + LikePattern::kEscape,
                    {LikePattern::contains(filter.expertClass)});
    return sql;
}

BoundSql ExpertQuery::search(const ExpertFilter& filter) {
    return BoundSql(selectList(columns())) + condition(filter);
}

// Searches by text, industry and specialty only; city and class play no part here.
BoundSql ExpertQuery::designationSearch(const QString& text, const QString& industry,
                                        std::optional<int> specialtyKey) {
    return BoundSql(selectList(designationColumns())) + textAndIndustry(text, industry) +
           linkedTo(specialtyKey);
}
