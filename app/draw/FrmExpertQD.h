#pragma once

#include "ReportPreview.h"

// "项目打印": a project's sign-in sheet, always previewed.
class TExpertQDForm : public ReportPreview {
    Q_OBJECT
public:
    explicit TExpertQDForm(QWidget* parent);

    // Reads the project's sign-in sheet, with every drawn expert or only
    // those who agreed to attend, and previews it. False, after the
    // database's reason was shown, when it cannot be read.
    bool run(const QString& billID, bool agreedOnly);
};
