/*
 * Loads a project's draw record, using the report settings read once when the window is built and
 * today's date from the clock service. It then hands the record to a report that is either printed
 * at once or previewed, as the print setting decides.
 */
#include "FrmProjectJg.h"

#include "Clock.h"
#include "DMsys.h"
#include "DrawRecordReport.h"
#include "PromptService.h"
#include "Services.h"

#include <memory>

TFormProjectJg::TFormProjectJg(QWidget* parent)
    : ReportPreview(QStringLiteral("打印结果表"), parent), settings_(ReportSettings::read()) {}

bool TFormProjectJg::run(const QString& billID, bool agreedOnly) {
    DrawRecordData data;
    QString error;
    if (!DrawRecordData::load(SysDM->context(), billID, agreedOnly, settings_,
                              Services::clock().now().date(), &data, &error)) {
        Services::prompt().error(error);
        return false;
    }
    setDocumentName(data.settings.title + "-" + billID);
    setReport(std::make_unique<DrawRecordReport>(std::move(data)));
    if (settings_.print)
        return printNow();
    showPreview();
    return true;
}
