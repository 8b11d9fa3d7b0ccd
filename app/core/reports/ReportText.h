#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

// A piece of report text laid out for a given width: broken at its own line
// breaks, then between words or Chinese characters, a word wider than the
// width within the word. Measured and drawn with the font's design metrics,
// so that the lines break the same on the preview, the printer and the PDF
// and a line measured to fit is never cut.
//
// Reports lay out in units of 1/96 inch whatever the device; fonts are given
// in those units (pixel sizes).
class ReportText {
public:
    static constexpr qreal kUnitsPerInch = 96.0;
    static constexpr qreal fromMm(qreal mm) { return mm * kUnitsPerInch / 25.4; }
    static constexpr qreal toMm(qreal units) { return units * 25.4 / kUnitsPerInch; }

    // The reports' font: WenQuanYi Micro Hei, or another family with Chinese
    // characters where it is missing.
    static QFont font(int pixelSize, bool bold = false);
    static QString family();

    ReportText(const QString& text, const QFont& font, qreal width,
               Qt::Alignment align = Qt::AlignLeft);
    ~ReportText();
    ReportText(ReportText&&) noexcept;
    ReportText& operator=(ReportText&&) noexcept;

    // The height of all lines; one line's height for an empty text, so that
    // an empty box keeps its place.
    qreal height() const { return height_; }
    int lineCount() const;
    // The widest line.
    qreal naturalWidth() const;
    // Draws the lines with their first line's top at topLeft.
    void paint(QPainter& painter, const QPointF& topLeft) const;

    // The height of one line of the font.
    static qreal lineHeight(const QFont& font);
    // The width of the text on one line.
    static qreal widthOf(const QString& text, const QFont& font);

private:
    std::unique_ptr<QTextLayout> layout_;
    qreal height_ = 0;
};
