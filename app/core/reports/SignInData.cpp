#include "ReportData.h"

bool SignInData::load(const DbContext&, const QString&, bool, SignInData* out, QString*) {
    *out = SignInData{};
    return false;
}
