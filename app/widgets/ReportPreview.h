#pragma once

#include <QPrintPreviewDialog>
#include <functional>
#include <memory>

class QAction;
class QPrinter;
class Report;

// The preview of a printed report: its pages at any zoom, printing from it
// and a copy saved as PDF. A report window derives from it, hands it the
// report and either shows it or prints straight on the default printer.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(const QString& caption, QWidget* parent);
    ~ReportPreview() override;

    QAction* actSavePdf; // 另存为PDF, on the preview's tool bar

    // Replaces the report shown and printed.
    void setReport(std::unique_ptr<Report> report);
    const Report* report() const { return report_.get(); }
    // The name of the print job and of the suggested PDF file; the caption
    // until set.
    void setDocumentName(const QString& name) { documentName_ = name; }
    QString documentName() const { return documentName_; }

    // Shows the report until the user closes the preview.
    void showPreview();
    // Prints the report on the default printer without asking. False, after
    // a message, when there is no printer or the printer refuses the job.
    bool printNow();
    // Asks for a file name and writes the report there as PDF.
    void savePdf();

    // Tests stand in for the preview's modal run and for the default printer
    // (setting the printer up, or false for none); nullptr restores the real
    // ones.
    using ExecHook = std::function<void(ReportPreview&)>;
    using PrinterHook = std::function<bool(ReportPreview&, QPrinter&)>;
    static void setExecHook(ExecHook hook);
    static void setPrinterHook(PrinterHook hook);

private:
    void paintReport(QPrinter* printer) const;

    std::unique_ptr<Report> report_;
    QString documentName_;
};
