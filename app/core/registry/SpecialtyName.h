#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The text an evaluation specialty is shown and stored by, as the view
// ClassRoot2 gives it to every window: a top-level node's name, else its
// full path from the top.
class SpecialtyName {
public:
    // False with the reason on a database error; text stays empty when no
    // specialty has the number (or the view does not reach it).
    static bool of(const QSqlDatabase& db, int prId, std::optional<QString>* text, QString* error);
};
