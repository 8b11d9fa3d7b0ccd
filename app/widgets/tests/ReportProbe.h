#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class ReportPreview;

// Stands in, while it lives, for the report preview's modal run and for the
// default printer, and records every report that would have been shown or
// printed. A printed report goes into a PDF file in the probe's folder, so
// the real printing path runs without a printer.
class ReportProbe {
public:
    struct Run {
        QString caption;
        bool printed; // to the printer rather than into the preview
    };

    ReportProbe();
    ~ReportProbe();
    ReportProbe(const ReportProbe&) = delete;
    ReportProbe& operator=(const ReportProbe&) = delete;

    // Handed the report window while it is shown or printed.
    std::function<void(ReportPreview&)> inspect;
    // As if no printer was installed.
    bool noPrinter = false;

    QList<Run> runs;
    // Where the last printed report went.
    QString printedFile() const;

private:
    QTemporaryDir dir_;
};
