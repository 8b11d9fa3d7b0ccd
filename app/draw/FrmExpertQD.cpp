/*
 * Loads a project's sign-in data through SignInData::load. On success it names the document after
 * the bill ID, hands the data to a SignInReport and opens the preview. On failure it shows the
 * load error and returns false without a preview.
 */
#include "FrmExpertQD.h"

#include "DMsys.h"
#include "PromptService.h"
#include "Services.h"
#include "SignInReport.h"

#include <memory>

TExpertQDForm::TExpertQDForm(QWidget* parent) : ReportPreview(QStringLiteral("项目打印"), parent) {}

bool TExpertQDForm::run(const QString& billID, bool agreedOnly) {
    SignInData data;
    QString error;
    if (!SignInData::load(SysDM->context(), billID, agreedOnly, &data, &error)) {
        Services::prompt().error(error);
        return false;
    }
    setDocumentName(QStringLiteral("专家签到表-") + billID);
    setReport(std::make_unique<SignInReport>(std::move(data)));
    showPreview();
    return true;
}
