#pragma once

#include "ReportPreview.h"

// "专家打印": one expert's card, always previewed.
class TPrintFrm : public ReportPreview {
    Q_OBJECT
public:
    explicit TPrintFrm(QWidget* parent);

    // Reads the expert's card and previews it. False, after the database's
    // reason was shown, when it cannot be read.
    bool run(const QString& expertID);
};
