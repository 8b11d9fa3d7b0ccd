/*
 * Measures and draws rows of a table with fixed column widths. rowHeight() and paintRow() walk the
 * cells in the same way: left to right, each taking span columns. Both lay text out at the same
 * inner width, the span's width minus padding on both sides, so a height measured by rowHeight()
 * fits what paintRow() draws.
 */
#include "RuledTable.h"

#include "ReportText.h"

#include <QPainter>
#include <numeric>

RuledTable::RuledTable(QList<qreal> columnWidths) : widths_(std::move(columnWidths)) {}

qreal RuledTable::width() const {
    return std::accumulate(widths_.begin(), widths_.end(), qreal(0));
}

qreal RuledTable::spanWidth(int first, int span) const {
    qreal w = 0;
    // The sum stops at the last column; with widths {10, 20, 30}, spanWidth(1, 5) is 50.
    for (int c = first; c < first + span && c < widths_.size(); ++c)
        w += widths_[c];
    return w;
}

qreal RuledTable::rowHeight(const QList<RuledCell>& row, qreal minHeight) const {
    qreal h = minHeight;
    int column = 0;
    for (const RuledCell& cell : row) {
        if (column >= widths_.size())
            break;
        const qreal w = spanWidth(column, cell.span) - 2 * kPadding;
        // The row takes the tallest padded text height, and never less than minHeight.
        h = std::max(h, ReportText(cell.text, cell.font, w, cell.align).height() + 2 * kPadding);
        column += cell.span;
    }
    return h;
}

void RuledTable::paintRow(QPainter& painter, const QPointF& topLeft, const QList<RuledCell>& row,
                          qreal height) const {
    painter.save();
    qreal x = topLeft.x();
    int column = 0;
    for (const RuledCell& cell : row) {
        if (column >= widths_.size())
            break;
        const qreal w = spanWidth(column, cell.span);
        // The rule pen is set again for each cell because drawing the previous cell's text left
        // the pen black and full-width.
        setRulePen(painter);
        painter.drawRect(QRectF(x, topLeft.y(), w, height));
        const ReportText text(cell.text, cell.font, w - 2 * kPadding, cell.align);
        qreal y = topLeft.y() + kPadding;
        // A centred cell is centred in the full height; top and bottom alignments keep the padding
        // instead.
        if (cell.align & Qt::AlignVCenter)
            y = topLeft.y() + (height - text.height()) / 2;
        else if (cell.align & Qt::AlignBottom)
            y = topLeft.y() + height - kPadding - text.height();
        painter.setPen(Qt::black);
        text.paint(painter, QPointF(x + kPadding, y));
        x += w;
        column += cell.span;
    }
    painter.restore();
}

void RuledTable::setRulePen(QPainter& painter) {
    // 0.75 units: a hairline of about 0.2 mm on paper.
    painter.setPen(QPen(Qt::black, 0.75));
    painter.setBrush(Qt::NoBrush);
}
