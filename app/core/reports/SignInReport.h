#pragma once

#include "Report.h"
#include "ReportData.h"

// The sign-in sheet of a project: A4 landscape, a ruled table with empty
// cells for each expert's signature, time and remarks, its headings on every
// page, and a remarks box after the last row.
class SignInReport : public Report {
public:
    explicit SignInReport(SignInData data);

    QPageLayout pageLayout() const override;
    bool paint(QPagedPaintDevice* device) const override;
    int pageCount() const override;

    const SignInData& data() const { return data_; }

private:
    struct Layout;
    Layout layout() const;

    SignInData data_;
};
