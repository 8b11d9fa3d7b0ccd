/*
 * Shows a Report in a print preview dialog, prints it straight to the default printer, or writes
 * it as PDF. setReport applies the report's page layout to the dialog's printer, and
 * paintRequested draws the report onto whatever printer the preview hands it. printNow uses a
 * printer of its own at high resolution. The exec and printer hooks live in function-local statics
 * that every preview shares; while they are empty, the real modal run and the default printer are
 * used.
 */
#include "ReportPreview.h"

#include "PromptService.h"
#include "Report.h"
#include "Services.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>

namespace {

// A function-local static, so the hook is created on first use and shared by every preview.
ReportPreview::ExecHook& execHook() {
    static ReportPreview::ExecHook hook;
    return hook;
}

ReportPreview::PrinterHook& printerHook() {
    static ReportPreview::PrinterHook hook;
    return hook;
}

bool useDefaultPrinter(QPrinter& printer) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // There is no default printer on the system.
    if (info.isNull())
        return false;
    printer.setPrinterName(info.printerName());
    return printer.isValid();
}

// A printer that cannot print as close to the edge as the report asks keeps
// its own margins rather than the page size and orientation of its last job.
void applyLayout(QPrinter& printer, const QPageLayout& layout) {
    if (printer.setPageLayout(layout))
        return;
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setPageMargins(layout.margins(), layout.units());
}

// The configured title is part of the name, and may hold characters that
// no file name can.
QString suggestedPdf(const QString& documentName) {
    QString name = documentName;
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    name += QStringLiteral(".pdf");
    // Without a documents folder the bare file name is suggested.
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

} // namespace

ReportPreview::ReportPreview(const QString& caption, QWidget* parent)
    : QPrintPreviewDialog(parent), documentName_(caption) {
    setWindowTitle(caption);
    actSavePdf = new QAction(QStringLiteral("另存为PDF"), this);
    actSavePdf->setToolTip(QStringLiteral("把报表保存为PDF文件"));
    // The tool bar is the dialog's own; if none is found, the action exists but has no button.
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(actSavePdf);
    }
    connect(actSavePdf, &QAction::triggered, this, [this] { savePdf(); });
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { paintReport(printer); });
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(std::unique_ptr<Report> report) {
    report_ = std::move(report);
    // The dialog's printer takes the report's paper, so the preview pages show that size and
    // orientation.
    if (report_)
        applyLayout(*printer(), report_->pageLayout());
}

void ReportPreview::showPreview() {
    if (!report_)
        return;
    if (const ExecHook& hook = execHook()) {
        hook(*this);
        return;
    }
    MaximiseOnScreen(this);
    exec();
}

bool ReportPreview::printNow() {
    if (!report_)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName_);
    const PrinterHook& hook = printerHook();
    // A hook stands in for the default printer: it sets the printer up or returns false for none.
    if (!(hook ? hook(*this, printer) : useDefaultPrinter(printer))) {
        Services::prompt().warning(
            QStringLiteral("没有找到默认打印机，无法打印！请先安装打印机并设为默认打印机。"));
        return false;
    }
    applyLayout(printer, report_->pageLayout());
    // A report that cannot paint and a printer left in its error state give the same message.
    if (!report_->paint(&printer) || printer.printerState() == QPrinter::Error) {
        Services::prompt().error(QStringLiteral("打印失败：打印机没有接受打印任务。"));
        return false;
    }
    return true;
}

void ReportPreview::savePdf() {
    if (!report_)
        return;
    QString path = Services::prompt().saveFileName(QStringLiteral("另存为PDF"),
                                                   QStringLiteral("PDF文件 (*.pdf)"),
                                                   suggestedPdf(documentName_));
    if (path.isEmpty())
        return;
    // The suffix is compared without regard to case, so "a.PDF" is kept and "b" becomes "b.pdf".
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    QString error;
    if (!report_->writePdf(path, &error))
        Services::prompt().error(QStringLiteral("PDF文件保存失败：") + error);
}

void ReportPreview::setExecHook(ExecHook hook) {
    execHook() = std::move(hook);
}

void ReportPreview::setPrinterHook(PrinterHook hook) {
    printerHook() = std::move(hook);
}

void ReportPreview::paintReport(QPrinter* printer) const {
    // The report's success flag is not used here; the preview shows whatever was painted.
    if (report_)
        report_->paint(printer);
}
