/*
 * Installs two static ReportPreview hooks for the probe's lifetime: each records the window
 * caption and passes the window to inspect, and the printer hook also sends output to a PDF in the
 * probe's temporary folder, or refuses when noPrinter is set. The destructor removes both hooks.
 */
#include "ReportProbe.h"

#include "ReportPreview.h"

#include <QPrinter>

ReportProbe::ReportProbe() {
    ReportPreview::setExecHook([this](ReportPreview& window) {
        runs.append({window.windowTitle(), false});
        if (inspect)
            inspect(window);
    });
    ReportPreview::setPrinterHook([this](ReportPreview& window, QPrinter& printer) {
        runs.append({window.windowTitle(), true});
        if (inspect)
            inspect(window);
        if (noPrinter)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printedFile());
        return true;
    });
}

ReportProbe::~ReportProbe() {
    ReportPreview::setExecHook(nullptr);
    ReportPreview::setPrinterHook(nullptr);
}

QString ReportProbe::printedFile() const {
    return dir_.filePath(QStringLiteral("printed.pdf"));
}
