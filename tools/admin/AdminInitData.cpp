#include "AdminInitData.h"

int initData(const QStringList&, QString*, QString* err) {
    *err += QStringLiteral("init-data: not built yet\n");
    return 1;
}
