#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

// What the reports' loaders share: the project row and dates as printed.
class ReportQuery {
public:
    // Runs "SELECT columns FROM project" for the project and moves q onto
    // its row. False with the reason, which names an unknown project.
    static bool project(QSqlQuery& q, const char* columns, const QString& billID, QString* error);
    // A date-time as the database gives it back, in the format given; empty
    // for a missing value.
    static QString dateText(const QVariant& value, const QString& format);
};
