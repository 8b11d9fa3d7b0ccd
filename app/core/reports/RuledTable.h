#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

class QPainter;

// One cell of a ruled table row: its text (a line break in it starts a new
// line), the columns it spans and how it sits in its cell.
struct RuledCell {
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int span = 1;
};

// A table ruled with thin lines on fixed column widths (report units). A
// row is as tall as its tallest cell's wrapped text needs, and never less
// than the height asked for; its text is never cut.
class RuledTable {
public:
    static constexpr qreal kPadding = 4;

    explicit RuledTable(QList<qreal> columnWidths);

    qreal width() const;
    // The width of the columns from first on, span of them.
    qreal spanWidth(int first, int span) const;

    qreal rowHeight(const QList<RuledCell>& row, qreal minHeight) const;
    // Rules the row's cells, left to right from topLeft, and writes their
    // text; cells past the last column are ignored.
    void paintRow(QPainter& painter, const QPointF& topLeft, const QList<RuledCell>& row,
                  qreal height) const;

    // The pen of every rule.
    static void setRulePen(QPainter& painter);

private:
    QList<qreal> widths_;
};
