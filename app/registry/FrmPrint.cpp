/*
 * Loads one expert's card data and shows it as a report in the preview, named after the expert's
 * number.
 */
#include "FrmPrint.h"

#include "DMsys.h"
#include "ExpertCardReport.h"
#include "PromptService.h"
#include "Services.h"

#include <memory>

TPrintFrm::TPrintFrm(QWidget* parent) : ReportPreview(QStringLiteral("专家打印"), parent) {}

bool TPrintFrm::run(const QString& expertID) {
    ExpertCardData data;
    QString error;
    // On failure, nothing is previewed and the caller gets false.
    if (!ExpertCardData::load(SysDM->context(), expertID, &data, &error)) {
        Services::prompt().error(error);
        return false;
    }
    setDocumentName(QStringLiteral("专家档案-") + expertID);
    // The report takes over the loaded data.
    setReport(std::make_unique<ExpertCardReport>(std::move(data)));
    showPreview();
    return true;
}
