#include "DrawRecordReport.h"

DrawRecordReport::DrawRecordReport(DrawRecordData data) : data_(std::move(data)) {}

QPageLayout DrawRecordReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                       QPageLayout::Millimeter);
}

bool DrawRecordReport::paint(QPagedPaintDevice*) const {
    return false;
}

int DrawRecordReport::pageCount() const {
    return 1;
}
