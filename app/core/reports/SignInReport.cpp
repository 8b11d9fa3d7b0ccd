#include "SignInReport.h"

SignInReport::SignInReport(SignInData data) : data_(std::move(data)) {}

QPageLayout SignInReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                       QPageLayout::Millimeter);
}

bool SignInReport::paint(QPagedPaintDevice*) const {
    return false;
}

int SignInReport::pageCount() const {
    return 1;
}
