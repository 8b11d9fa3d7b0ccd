#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;

// A printed document of the system (the draw record, the sign-in sheet, the
// expert card): its page layout and the painting of all its pages. One
// painting serves the preview, the printer and the PDF file, so what the
// preview shows is what the paper gets.
class Report {
public:
    virtual ~Report() = default;

    // Page size, orientation and margins (the report's own, from the settings
    // where the report has any).
    virtual QPageLayout pageLayout() const = 0;
    // Paints every page on the device, which the caller has given
    // pageLayout(); a new page is started on the device between pages.
    // False when the device cannot be painted on.
    virtual bool paint(QPagedPaintDevice* device) const = 0;
    // The number of pages paint() gives.
    virtual int pageCount() const = 0;

    // Writes the report to a PDF file (under a temporary name, put in place
    // when complete); false with the reason in Chinese.
    bool writePdf(const QString& path, QString* error) const;

protected:
    // Paints pages on the device with a painter in report units (1/96 inch,
    // origin at the top left of the margins), starting a new device page
    // between them. False when the device cannot be painted on.
    static bool paintPages(QPagedPaintDevice* device, int pages,
                           const std::function<void(QPainter&, int page)>& paintPage);
};
