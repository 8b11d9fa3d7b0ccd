/*
 * Paints the sign-in sheet on A4 landscape pages. The first page opens with a lead block: the
 * title, the project number with the draw date at its right, then the project name and unit. A
 * ruled table follows, with headings, one row per expert and a closing remarks row, and every page
 * has a caption at its foot. layout() measures all of this, and TablePages::paginate splits it
 * into pages that each state whether they carry the lead, headings, which rows and the closing
 * row. pageCount() and paint() each call layout(), and paint() must advance by exactly the heights
 * layout() measured.
 */
#include "SignInReport.h"

#include "ReportText.h"
#include "RuledTable.h"
#include "TablePages.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Used both in pageLayout() and to derive the printable area in layout(), so the two must stay
// equal.
constexpr qreal kLeftMm = 20;
constexpr qreal kRightMm = 15;
constexpr qreal kTopMm = 20;
constexpr qreal kBottomMm = 10;
constexpr qreal kGap = 8;
constexpr qreal kLineGap = 6;
// Room for a signature in every row, and for remarks at the end.
constexpr qreal kRowHeight = 40;
constexpr qreal kRemarksHeight = 72;

QFont titleFont() {
    return ReportText::font(28, true);
}
QFont captionFont() {
    return ReportText::font(15, true);
}
QFont valueFont() {
    return ReportText::font(15);
}
QFont footFont() {
    return ReportText::font(12);
}

const QStringList kHeadings{QStringLiteral("序号"),           QStringLiteral("专家编号"),
                            QStringLiteral("专  家  姓  名"), QStringLiteral("专家签名"),
                            QStringLiteral("签到日期时间"),   QStringLiteral("备    注")};

// The shares add up to 1.0, so the columns fill the width; at about 990 units of landscape width,
// the number column is about 59 units.
QList<qreal> columns(qreal width) {
    const QList<qreal> shares{0.06, 0.11, 0.17, 0.22, 0.22, 0.22};
    QList<qreal> w;
    for (qreal s : shares)
        w << s * width;
    return w;
}

QList<RuledCell> headingCells() {
    QList<RuledCell> cells;
    for (const QString& h : kHeadings)
        cells << RuledCell{h, captionFont(), Qt::AlignCenter, 1};
    return cells;
}

// Only the number, ID and name are printed; the last three cells stay empty for handwriting.
QList<RuledCell> rowCells(int index, const SignInData::Row& r) {
    return {{QString::number(index + 1), valueFont(), Qt::AlignCenter, 1},
            {r.expertID, valueFont(), Qt::AlignCenter, 1},
            {r.expertName, valueFont(), Qt::AlignCenter, 1},
            {},
            {},
            {}};
}

QList<RuledCell> remarksCells() {
    // The spans 2 + 4 cover all six columns.
    return {{QStringLiteral("备注"), captionFont(), Qt::AlignCenter, 2},
            {QString(), valueFont(), Qt::AlignLeft | Qt::AlignTop, 4}};
}

// A bold label followed by its value, the value wrapping under itself.
struct LabelLine {
    // The members are initialised in declaration order: label, then labelWidth from it, then value
    // from labelWidth, so reordering the fields would break this. The value keeps at least 1 unit
    // of width even when the label fills the line.
    LabelLine(const QString& labelText, const QString& valueText, qreal width)
        : label(labelText, captionFont(), width), labelWidth(label.naturalWidth()),
          value(valueText, valueFont(), std::max<qreal>(width - labelWidth, 1)) {}
    qreal height() const { return std::max(label.height(), value.height()); }
    void paint(QPainter& p, const QPointF& at) const {
        label.paint(p, at);
        value.paint(p, at + QPointF(labelWidth, 0));
    }
    ReportText label;
    qreal labelWidth;
    ReportText value;
};

} // namespace

// Holds the measurements computed once per call of layout(), shared by pageCount() and paint().
struct SignInReport::Layout {
    qreal width = 0;
    qreal height = 0;
    qreal titleHeight = 0;
    qreal dateWidth = 0;
    qreal lineHeights[3] = {};
    qreal leadHeight = 0;
    qreal headingHeight = 0;
    QList<qreal> rowHeights;
    qreal remarksHeight = 0;
    qreal footerHeight = 0;
    QList<TablePages::Page> pages;
};

SignInReport::SignInReport(SignInData data) : data_(std::move(data)) {}

QPageLayout SignInReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(kLeftMm, kTopMm, kRightMm, kBottomMm), QPageLayout::Millimeter);
}

SignInReport::Layout SignInReport::layout() const {
    Layout l;
    // Transposed because the page is landscape: 297 by 210 mm.
    const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).transposed();
    l.width = ReportText::fromMm(page.width() - kLeftMm - kRightMm);
    l.height = ReportText::fromMm(page.height() - kTopMm - kBottomMm);
    l.titleHeight = ReportText(QStringLiteral("专 家 签 到 表"), titleFont(), l.width).height();
    // Both parts are measured on one line, plus 2 units of slack, so the date should not wrap in
    // its LabelLine.
    l.dateWidth = ReportText::widthOf(QStringLiteral("抽取时间："), captionFont()) +
                  ReportText::widthOf(data_.drawDate, valueFont()) + 2;
    // The project number gets the width left over after the date and two gaps at the right.
    l.lineHeights[0] =
        LabelLine(QStringLiteral("项目编号："), data_.billID, l.width - l.dateWidth - 2 * kGap)
            .height();
    l.lineHeights[1] = LabelLine(QStringLiteral("项目名称："), data_.projectName, l.width).height();
    l.lineHeights[2] = LabelLine(QStringLiteral("项目单位："), data_.projectUnit, l.width).height();
    // These sums must match the y steps in paint(): the title plus two gaps, each line plus
    // kLineGap, then one gap.
    l.leadHeight = l.titleHeight + 2 * kGap;
    for (qreal h : l.lineHeights)
        l.leadHeight += h + kLineGap;
    l.leadHeight += kGap;

    const RuledTable table(columns(l.width));
    l.headingHeight = table.rowHeight(headingCells(), 34);
    for (int i = 0; i < data_.rows.size(); ++i)
        l.rowHeights << table.rowHeight(rowCells(i, data_.rows[i]), kRowHeight);
    l.remarksHeight = table.rowHeight(remarksCells(), kRemarksHeight);
    // The page caption's room is taken off the height given to paginate, so table rows never run
    // into it.
    l.footerHeight = kGap + ReportText::lineHeight(footFont());
    l.pages = TablePages::paginate(l.height - l.footerHeight, l.leadHeight, l.headingHeight,
                                   l.rowHeights, l.remarksHeight);
    return l;
}

int SignInReport::pageCount() const {
    return int(layout().pages.size());
}

bool SignInReport::paint(QPagedPaintDevice* device) const {
    const Layout l = layout();
    const SignInData& d = data_;
    const auto paintPage = [&](QPainter& p, int index) {
        const TablePages::Page& page = l.pages[index];
        p.setPen(Qt::black);
        qreal y = 0;
        if (page.lead) {
            ReportText(QStringLiteral("专 家 签 到 表"), titleFont(), l.width, Qt::AlignHCenter)
                .paint(p, QPointF(0, y));
            y += l.titleHeight + 2 * kGap;
            LabelLine(QStringLiteral("项目编号："), d.billID, l.width - l.dateWidth - 2 * kGap)
                .paint(p, QPointF(0, y));
            LabelLine(QStringLiteral("抽取时间："), d.drawDate, l.dateWidth)
                .paint(p, QPointF(l.width - l.dateWidth, y));
            y += l.lineHeights[0] + kLineGap;
            LabelLine(QStringLiteral("项目名称："), d.projectName, l.width).paint(p, QPointF(0, y));
            y += l.lineHeights[1] + kLineGap;
            LabelLine(QStringLiteral("项目单位："), d.projectUnit, l.width).paint(p, QPointF(0, y));
            y += l.lineHeights[2] + kLineGap + kGap;
        }
        const RuledTable table(columns(l.width));
        if (page.headings) {
            table.paintRow(p, QPointF(0, y), headingCells(), l.headingHeight);
            y += l.headingHeight;
        }
        // Row indices are absolute, so the sequence numbers continue across pages.
        for (int i = page.firstRow; i < page.firstRow + page.rowCount; ++i) {
            table.paintRow(p, QPointF(0, y), rowCells(i, d.rows[i]), l.rowHeights[i]);
            y += l.rowHeights[i];
        }
        if (page.closing)
            table.paintRow(p, QPointF(0, y), remarksCells(), l.remarksHeight);
        // The caption sits in the last line of the printable area, which layout() reserved through
        // footerHeight.
        ReportText(TablePages::pageCaption(index + 1, int(l.pages.size())), footFont(), l.width,
                   Qt::AlignHCenter)
            .paint(p, QPointF(0, l.height - ReportText::lineHeight(footFont())));
    };
    return paintPages(device, int(l.pages.size()), paintPage);
}
