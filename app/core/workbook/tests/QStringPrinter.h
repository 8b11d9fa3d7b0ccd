#pragma once

#include <QString>
#include <ostream>

// Chinese text in a failure message, instead of UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}
