#pragma once

#include <QStringList>

// The register size a benchmark is asked for with "--experts N", or fallback.
inline int registerSizeArgument(const QStringList& arguments, int fallback) {
    const qsizetype at = arguments.indexOf("--experts");
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}
