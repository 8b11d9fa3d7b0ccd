#include "AdminExperts.h"

int importExperts(const QStringList&, QString*, QString* err) {
    *err += QStringLiteral("import-experts: not built yet\n");
    return 1;
}

int exportExperts(const QStringList&, QString*, QString* err) {
    *err += QStringLiteral("export-experts: not built yet\n");
    return 1;
}
