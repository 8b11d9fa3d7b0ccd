#include "Report.h"

bool Report::writePdf(const QString&, QString* error) const {
    if (error)
        *error = QStringLiteral("报表尚不能输出");
    return false;
}
