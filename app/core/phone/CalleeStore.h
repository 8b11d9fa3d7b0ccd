#pragma once

#include <QSqlDatabase>
#include <QString>

// The called expert's result row of the project (ProjectList, found by
// mobile number and project): what the call engine writes there.
class CalleeStore {
public:
    // Counts one more dial of the number. When exactly one row of the
    // project has the number, its dialcount is raised by one and the new
    // value put in count; otherwise nothing changes and count is 0, so a
    // number the project does not know is never given up on.
    static bool raiseDialCount(QSqlDatabase db, const QString& billid, const QString& mobile,
                               int* count, QString* error);
    // Writes the answer into every row of the project with the number.
    static bool writeState(QSqlDatabase db, const QString& billid, const QString& mobile,
                           const QString& state, QString* error);
};
