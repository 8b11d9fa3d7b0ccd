#pragma once

#include "ReportPreview.h"
#include "ReportSettings.h"

// "打印结果表": a project's draw record, printed at once on the default
// printer or previewed, as the settings say.
class TFormProjectJg : public ReportPreview {
    Q_OBJECT
public:
    explicit TFormProjectJg(QWidget* parent);

    // Reads the project's draw record, with every drawn expert or only those
    // who agreed to attend, and prints or previews it. False, after the
    // database's reason was shown, when it cannot be read.
    bool run(const QString& billID, bool agreedOnly);

private:
    ReportSettings settings_;
};
