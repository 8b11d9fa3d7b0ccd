/*
 * Gives every report PDF output and a shared page loop. writePdf() paints into a QPdfWriter on a
 * QSaveFile, so the file at the path is replaced only after painting and committing succeed.
 * paintPages() opens one painter on the device, scales it from device dots to report units and
 * calls the page painter once per page.
 */
#include "Report.h"

#include "ReportText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
// Fine enough for the photograph and the hairlines; the text is vector.
constexpr int kPdfResolution = 300;
} // namespace

bool Report::writePdf(const QString& path, QString* error) const {
    // Fills the error only when the caller asked for one, and always returns false.
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // The fonts of a PDF come from the font database, which only a GUI
    // application object opens.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail(QStringLiteral("没有图形程序对象，不能排版字体"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Panelpick"));
        writer.setPageLayout(pageLayout());
        if (!paint(&writer)) {
            // Cancelling makes the later commit impossible, so the temporary output is thrown
            // away.
            file.cancelWriting();
            return fail(QStringLiteral("无法绘制报表"));
        }
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool Report::paintPages(QPagedPaintDevice* device, int pages,
                        const std::function<void(QPainter&, int page)>& paintPage) {
    QPainter painter;
    if (!device || !painter.begin(device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At the PDF's 300 dpi this is 300 / 96 = 3.125 device dots per report unit.
    const qreal sx = device->logicalDpiX() / ReportText::kUnitsPerInch;
    const qreal sy = device->logicalDpiY() / ReportText::kUnitsPerInch;
    for (int page = 0; page < pages; ++page) {
        // A new device page is started only between pages; if that fails, the painter is ended
        // before returning false.
        if (page > 0 && !device->newPage()) {
            painter.end();
            return false;
        }
        // Save and restore keep the scale and any pen set by one page from carrying into the next.
        painter.save();
        painter.scale(sx, sy);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}
