#pragma once

#include "Report.h"
#include "ReportData.h"

// One expert's card: A4 portrait, a ruled form of captions and values with
// the photograph at the upper right.
class ExpertCardReport : public Report {
public:
    explicit ExpertCardReport(ExpertCardData data);

    QPageLayout pageLayout() const override;
    bool paint(QPagedPaintDevice* device) const override;
    int pageCount() const override { return 1; }

    const ExpertCardData& data() const { return data_; }

private:
    ExpertCardData data_;
};
