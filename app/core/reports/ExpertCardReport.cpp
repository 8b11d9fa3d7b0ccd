#include "ExpertCardReport.h"

ExpertCardReport::ExpertCardReport(ExpertCardData data) : data_(std::move(data)) {}

QPageLayout ExpertCardReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                       QPageLayout::Millimeter);
}

bool ExpertCardReport::paint(QPagedPaintDevice*) const {
    return false;
}

int ExpertCardReport::pageCount() const {
    return 1;
}
