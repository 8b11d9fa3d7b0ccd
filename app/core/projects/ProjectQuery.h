#pragma once

#include "BoundSql.h"

// The project search: projects whose name, unit or pinyin initials contain
// what the user typed, taken literally.
class ProjectQuery {
public:
    static QString hint() {
        return QStringLiteral("查询条件可输入项目名称、项目单位，名称拼音首字母进行查询");
    }
    // The condition alone, for a table model over the same rows.
    static BoundSql condition(const QString& text);
    // The whole search: "SELECT * FROM project WHERE " + condition.
    static BoundSql search(const QString& text);
    // One project's draw result rows.
    static BoundSql resultCondition(const QString& billID);
};
