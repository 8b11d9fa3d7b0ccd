#pragma once

#include "BoundSql.h"

#include <QString>
#include <optional>

// The search of the emergency designation: the whole register, by number,
// name, name initials or employer containing the text (matched literally),
// optionally only the experts linked to one evaluation specialty. Reads the
// columns its list shows and the mobile number, never the photographs.
class EmergencyQuery {
public:
    static BoundSql search(const QString& text, std::optional<int> typeName);
    // The specialty number as typed: empty is none; anything but a whole
    // number is invalid (false).
    static bool parseTypeName(const QString& text, std::optional<int>* typeName);
    static inline const QString kInvalidTypeName =
        QStringLiteral("评标专业编号应为数字，请通过“...”选择评标专业");
};
