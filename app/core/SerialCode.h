#pragma once

#include <QSqlDatabase>
#include <QString>

// The next free code of a column: the prefix followed by the highest number
// in use plus one, with leading zeros to the width.
class SerialCode {
public:
    enum class Width {
        // Only codes of exactly the width count; after the last one the code
        // grows one digit (the project and catalogue numbers).
        Fixed,
        // Codes of the width or more digits count, so the numbering goes on
        // past the width: 9999, 10000, 10001 (the expert numbers).
        AtLeast,
    };

    // Empty result with the reason (and the SQL) in error when the query fails
    // or a name is not a plain identifier.
    static QString next(const QSqlDatabase& db, const QString& table, const QString& column,
                        const QString& prefix, int width, Width mode, QString* error);

    // The code of a number: the prefix and the number with leading zeros to the width.
    static QString format(const QString& prefix, qlonglong number, int width);

    static bool isPlainIdentifier(const QString& name);
};
