#pragma once

#include "ProjectRecord.h"

#include <QSqlDatabase>
#include <QString>

// The project records: registration, archiving, whether a project has a draw
// result, one result row's removal, and a project's deletion with everything
// that belongs to it.
class ProjectStore {
public:
    explicit ProjectStore(QSqlDatabase db) : db_(std::move(db)) {}

    enum class CreateResult { Created, Duplicate, Failed };

    static QString duplicateText() { return QStringLiteral("项目编号重复，请重新输入!"); }
    static QString dayCountText() { return QStringLiteral("屏蔽天数必须是数字，请重新输入"); }
    // The recent-draw window as typed: digits only, not empty. A box that
    // accepts only digits can still be left empty, and an empty count must
    // not become "no window" unnoticed.
    static bool parseDayCount(const QString& text, int* days);

    // False with the reason on a database error.
    bool exists(const QString& billID, bool* found, QString* error = nullptr);
    bool hasResult(const QString& billID, bool* has, QString* error = nullptr);
    bool isArchived(const QString& billID, bool* archived, QString* error = nullptr);

    // Registers the project in one insert, unless its number is taken.
    CreateResult create(const ProjectRecord& project, QString* error = nullptr);
    // Marks the project archived: no further draw for it. There is no way back.
    bool archive(const QString& billID, QString* error = nullptr);
    // Removes one drawn expert from a result, by the row's id.
    bool deleteResultRow(const QVariant& id, QString* error = nullptr);
    // Deletes the project with its result rows, demand and avoidance lists,
    // in one transaction: all of it or nothing. The draw's audit trail stays,
    // as it is the record of what was drawn.
    bool deleteProject(const QString& billID, QString* error = nullptr);

private:
    QSqlDatabase db_;
};
