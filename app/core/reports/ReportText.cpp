/*
 * Lays out report text in a QTextLayout and chooses the report font family. The constructor turns
 * every kind of line break into a Unicode line separator, breaks lines at the given width, stacks
 * them and records the total height. naturalWidth(), lineCount() and paint() then read that
 * finished layout. widthOf() measures with an enormous width, so only the text's own breaks start
 * new lines.
 */
#include "ReportText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

QString ReportText::family() {
    // Chosen once per process on the first call; when neither the preferred family nor any
    // Simplified Chinese family exists, the preferred name is still returned.
    static const QString chosen = [] {
        const QString preferred = QStringLiteral("WenQuanYi Micro Hei");
        if (QFontDatabase::hasFamily(preferred))
            return preferred;
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        return chinese.isEmpty() ? preferred : chinese.first();
    }();
    return chosen;
}

QFont ReportText::font(int pixelSize, bool bold) {
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Hinting moves glyphs to the pixels of one device; a report is drawn on
    // several.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

ReportText::ReportText(const QString& text, const QFont& font, qreal width, Qt::Alignment align) {
    QString flowing = text;
    // "\r\n" is replaced first; otherwise it would become two separators and leave an empty line.
    flowing.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    flowing.replace(QLatin1Char('\r'), QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(flowing, font);
    // Only the horizontal part of the alignment reaches the layout, since vertical placement is
    // left to the caller, such as RuledTable.
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        // Each line is placed under the previous one, so y ends at the height of all lines.
        y += line.height();
    }
    layout_->endLayout();
    height_ = text.isEmpty() ? lineHeight(font) : y;
}

ReportText::~ReportText() = default;
ReportText::ReportText(ReportText&&) noexcept = default;
ReportText& ReportText::operator=(ReportText&&) noexcept = default;

int ReportText::lineCount() const {
    return layout_->lineCount();
}

qreal ReportText::naturalWidth() const {
    qreal w = 0;
    // The widest line's natural width, not the width the lines were broken at.
    for (int i = 0; i < layout_->lineCount(); ++i)
        w = std::max(w, layout_->lineAt(i).naturalTextWidth());
    return w;
}

void ReportText::paint(QPainter& painter, const QPointF& topLeft) const {
    layout_->draw(&painter, topLeft);
}

qreal ReportText::lineHeight(const QFont& font) {
    return QFontMetricsF(font).height();
}

qreal ReportText::widthOf(const QString& text, const QFont& font) {
    // A width of 1e6 units is far wider than any page, so the text stays on one line.
    return ReportText(text, font, 1e6).naturalWidth();
}
