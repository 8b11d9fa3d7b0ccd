#include "ReportData.h"

bool DrawRecordData::load(const DbContext&, const QString&, bool, const ReportSettings&,
                          const QDate&, DrawRecordData* out, QString*) {
    *out = DrawRecordData{};
    return false;
}
