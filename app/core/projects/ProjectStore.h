#pragma once

#include <QSqlDatabase>
#include <QString>

// The project records: whether a project has a draw result, and its
// deletion with everything that belongs to it.
class ProjectStore {
public:
    explicit ProjectStore(QSqlDatabase db) : db_(std::move(db)) {}

    // False with the reason on a database error.
    bool hasResult(const QString& billID, bool* has, QString* error = nullptr);
    // Deletes the project with its result rows, demand and avoidance lists,
    // in one transaction: all of it or nothing. The draw's audit trail stays,
    // as it is the record of what was drawn.
    bool deleteProject(const QString& billID, QString* error = nullptr);

private:
    QSqlDatabase db_;
};
