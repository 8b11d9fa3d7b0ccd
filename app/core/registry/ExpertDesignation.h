#pragma once

#include <QSqlDatabase>
#include <QString>

// Experts designated to be drawn first at the next draw (ischeck = 1).
class ExpertDesignation {
public:
    explicit ExpertDesignation(QSqlDatabase db) : db_(std::move(db)) {}

    // Marks or unmarks one expert; false with the reason, also when there is
    // no such expert.
    bool set(const QString& number, bool designated, QString* error = nullptr);
    // Unmarks every expert of the register, not only those a window shows.
    bool clearAll(QString* error = nullptr);

private:
    QSqlDatabase db_;
};
