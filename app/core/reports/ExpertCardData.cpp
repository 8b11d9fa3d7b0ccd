#include "ReportData.h"

bool ExpertCardData::load(const DbContext&, const QString&, ExpertCardData* out, QString*) {
    *out = ExpertCardData{};
    return false;
}
