#pragma once

#include "Report.h"
#include "ReportData.h"

// The sign-in sheet of a project: A4 landscape, a ruled table with empty
// cells for each expert's signature, time and remarks.
class SignInReport : public Report {
public:
    explicit SignInReport(SignInData data);

    QPageLayout pageLayout() const override;
    bool paint(QPagedPaintDevice* device) const override;
    int pageCount() const override;

    const SignInData& data() const { return data_; }

private:
    SignInData data_;
};
