#pragma once

#include "BoundSql.h"
#include "GridExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the expert search's boxes hold. Empty texts filter nothing, except
// that industry and class always take part as patterns: an expert without
// any industry or class stored is never found.
struct ExpertFilter {
    QString text = {};
    std::optional<int> specialtyKey = {}; // an evaluation specialty's pr_id
    QString industry = {};
    QString city = {};
    QString expertClass = {};
};

// The expert search and the designation search. The text is taken
// literally (quotes, % and _ are just characters) and found in the number,
// the name, the name's initials and the employer; telephone numbers are not
// searched.
class ExpertQuery {
public:
    static QString hint() { return QStringLiteral("支持专家名，专家名简拼，单位任意搜索"); }
    static QString note() {
        return QStringLiteral("查询条件可输入专家名称、电话号码、单位、拼音首字母、编号等");
    }
    // The classes an expert may have.
    static QStringList classes();

    // The search grid's columns and titles, which its export writes too.
    static QList<ExportColumn> columns();
    // The condition on table expert alone, for a record window over the
    // same experts.
    static BoundSql condition(const ExpertFilter& filter);
    // The whole search: the grid's columns of the experts the condition
    // finds. With a specialty an expert is listed once, however many links
    // he has (a pair is stored once).
    static BoundSql search(const ExpertFilter& filter);

    // The designation window's columns: number, name, employer and the
    // designation flag.
    static QList<ExportColumn> designationColumns();
    // The designation window's search by text, industry and evaluation
    // specialty (through the experts' links).
    static BoundSql designationSearch(const QString& text, const QString& industry,
                                      std::optional<int> specialtyKey);

private:
    static BoundSql textAndIndustry(const QString& text, const QString& industry);
    static BoundSql linkedTo(std::optional<int> specialtyKey);
    static QString selectList(const QList<ExportColumn>& columns);
};
