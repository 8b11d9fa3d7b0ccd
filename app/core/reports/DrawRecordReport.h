#pragma once

#include "Report.h"
#include "ReportData.h"

// The draw record of a project: A4 portrait, the configured left and top
// margins; the title block once, the column headings and the signature
// footer on every page, the rows flowing over as many pages as they need.
// Under the footer, in small type, the project's audit chain head and the
// command that checks it, so that the paper commits to the electronic record.
class DrawRecordReport : public Report {
public:
    explicit DrawRecordReport(DrawRecordData data);

    QPageLayout pageLayout() const override;
    bool paint(QPagedPaintDevice* device) const override;
    int pageCount() const override;

    const DrawRecordData& data() const { return data_; }

    // The two small lines under the footer; none without a chain head.
    static QStringList auditLines(const QString& chainHead, const QString& billID);

private:
    struct Layout;
    Layout layout() const;

    DrawRecordData data_;
};
