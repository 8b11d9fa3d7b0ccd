/*
 * Lays out and paints the draw record on A4 pages. layout measures everything in report units: the
 * title, the fill date, the ruled project block, the detail headings and rows, and the footer. It
 * hands the row heights to TablePages::paginate. paint recomputes the same layout and, for each
 * page, draws the lead section if the page has one, the headings where marked, that page's rows
 * and the footer. The heights layout adds up must match the distances paint advances, or rows
 * overlap the footer.
 */
#include "DrawRecordReport.h"

#include "ReportText.h"
#include "RuledTable.h"
#include "TablePages.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Right and bottom margins, in millimetres; left and top come from the settings.
constexpr qreal kRightMm = 15;
constexpr qreal kBottomMm = 10;
// A vertical gap in report units, used in halves and multiples between sections.
constexpr qreal kGap = 8;

QFont titleFont() {
    return ReportText::font(24, true);
}
QFont captionFont() {
    return ReportText::font(14, true);
}
QFont valueFont() {
    return ReportText::font(14);
}
QFont detailFont() {
    return ReportText::font(12);
}
QFont smallFont() {
    return ReportText::font(10);
}

const QStringList kHeadings{QStringLiteral("序号"), QStringLiteral("专家姓名"),
                            QStringLiteral("工作单位"), QStringLiteral("评标专业"),
                            QStringLiteral("跟进状态")};

// Shares of the width: the employer and the specialty take the most.
QList<qreal> detailColumns(qreal width) {
    // The shares sum to 1, so the columns fill the width exactly. A width of 600 gives 42, 114,
    // 192, 162 and 90.
    const QList<qreal> shares{0.07, 0.19, 0.32, 0.27, 0.15};
    QList<qreal> w;
    for (qreal s : shares)
        w << s * width;
    return w;
}

RuledCell caption(const QString& text, Qt::Alignment v = Qt::AlignVCenter) {
    return {text, captionFont(), Qt::AlignLeft | v, 1};
}
RuledCell value(const QString& text, int span = 1, Qt::Alignment v = Qt::AlignVCenter) {
    return {text, valueFont(), Qt::AlignLeft | v, span};
}

QList<RuledCell> headingCells() {
    QList<RuledCell> cells;
    for (const QString& h : kHeadings)
        cells << RuledCell{h, captionFont(), Qt::AlignCenter, 1};
    return cells;
}

// The mobile goes under the name, in the name's column.
QList<RuledCell> detailCells(int index, const DrawRecordData::Row& r) {
    // With no mobile the cell has a single line, though layout still gives the row the two-line
    // minimum.
    const QString name = r.mobile.isEmpty() ? r.expertName : r.expertName + "\n" + r.mobile;
    // index counts across the whole report, so numbering continues from page to page. The fourth
    // column shows icno.
    return {{QString::number(index + 1), detailFont(), Qt::AlignCenter, 1},
            {name, detailFont(), Qt::AlignCenter, 1},
            {r.employer, detailFont(), Qt::AlignLeft | Qt::AlignVCenter, 1},
            {r.icno, detailFont(), Qt::AlignLeft | Qt::AlignVCenter, 1},
            {r.state, detailFont(), Qt::AlignCenter, 1}};
}

} // namespace

// Everything paint needs. Both pageCount and paint build it through layout, so they see the same
// pages.
struct DrawRecordReport::Layout {
    qreal width = 0;
    qreal height = 0; // of the printable area, the footer included
    QList<qreal> blockColumns;
    QList<QList<RuledCell>> block;
    QList<qreal> blockHeights;
    qreal titleHeight = 0;
    qreal dateHeight = 0;
    qreal leadHeight = 0;
    QList<qreal> rowHeights;
    qreal headingHeight = 0;
    qreal footerHeight = 0;
    QList<TablePages::Page> pages;
};

DrawRecordReport::DrawRecordReport(DrawRecordData data) : data_(std::move(data)) {}

QPageLayout DrawRecordReport::pageLayout() const {
    // printLeft and printTop are held in report units and converted to millimetres here, while
    // layout subtracts them as they are.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(ReportText::toMm(data_.settings.printLeft),
                                 ReportText::toMm(data_.settings.printTop), kRightMm, kBottomMm),
                       QPageLayout::Millimeter);
}

QStringList DrawRecordReport::auditLines(const QString& chainHead, const QString& billID) {
    // With no chain head there are no lines, and the footer's height leaves them out too.
    if (chainHead.isEmpty())
        return {};
    return {QStringLiteral("电子记录校验值：%1").arg(chainHead),
            QStringLiteral("可用 panelpick-admin audit %1 核验").arg(billID)};
}

DrawRecordReport::Layout DrawRecordReport::layout() const {
    Layout l;
    const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // The printable width is the page less the right margin, converted to report units, less the
    // left margin, which is already in those units. The height is worked out the same way.
    l.width = ReportText::fromMm(page.width() - kRightMm) - data_.settings.printLeft;
    l.height = ReportText::fromMm(page.height() - kBottomMm) - data_.settings.printTop;

    l.titleHeight =
        ReportText(data_.settings.title, titleFont(), l.width, Qt::AlignHCenter).height();
    l.dateHeight = ReportText::lineHeight(valueFont());

    // Label columns as wide as the widest label; the values share the rest.
    qreal labelWidth = 0;
    for (const char* label : {"评标开始日期：", "评标开始时间：", "招标人名称："})
        labelWidth =
            std::max(labelWidth, ReportText::widthOf(QString::fromUtf8(label), captionFont()));
    // A little slack beyond the measure, so the longest label keeps clear of
    // the rule.
    labelWidth += 2 * RuledTable::kPadding + 8;
    // Two label columns and two value columns. A value spanning 3 covers its own column, the
    // second label and the second value.
    const qreal valueWidth = (l.width - 2 * labelWidth) / 2;
    l.blockColumns = {labelWidth, valueWidth, labelWidth, valueWidth};
    const DrawRecordData& d = data_;
    l.block = {
        {caption(QStringLiteral("项目名称：")), value(d.projectName, 3)},
        {caption(QStringLiteral("项目编号：")), value(d.billID, 3)},
        {caption(QStringLiteral("招标类型：")), value(d.tzxz, 3)},
        {caption(QStringLiteral("招标方式：")), value(d.zbfs, 3)},
        {caption(QStringLiteral("招标人名称：")), value(d.projectUnit, 3)},
        {caption(QStringLiteral("评标开始日期：")), value(d.beginDate),
         caption(QStringLiteral("评标开始时间：")), value(d.beginTime)},
        {caption(QStringLiteral("抽取人姓名：")), value(d.jbrName),
         caption(QStringLiteral("手机号码：")), value(d.jbrTel)},
        {caption(QStringLiteral("评标地点：")), value(d.place, 3)},
        {caption(QStringLiteral("回避："), Qt::AlignTop), value(d.avoidance, 3, Qt::AlignTop)},
        {caption(QStringLiteral("抽取条件"), Qt::AlignTop), value(d.demand, 3, Qt::AlignTop)},
    };
    const RuledTable block(l.blockColumns);
    const qreal line = ReportText::lineHeight(valueFont());
    const qreal rowMin = line + 2 * RuledTable::kPadding + 6;
    for (int i = 0; i < l.block.size(); ++i) {
        // The avoidance box stands tall even when empty: it is filled in by
        // hand when the list is made after printing.
        const qreal min = i == 8   ? 3 * line + 2 * RuledTable::kPadding
                          : i == 9 ? 2 * line + 2 * RuledTable::kPadding
                                   : rowMin;
        l.blockHeights << block.rowHeight(l.block[i], min);
    }
    // Must equal what paint advances before the detail table: title, half a gap, date, half a gap,
    // each block row, then one and a half gaps.
    l.leadHeight = l.titleHeight + kGap / 2 + l.dateHeight + kGap / 2;
    for (qreal h : l.blockHeights)
        l.leadHeight += h;
    l.leadHeight += kGap * 1.5;

    const RuledTable detail(detailColumns(l.width));
    l.headingHeight = detail.rowHeight(headingCells(), rowMin + 2);
    // Room for two lines, the name over the mobile, for every row whether or not it has a mobile.
    const qreal detailMin = 2 * ReportText::lineHeight(detailFont()) + 2 * RuledTable::kPadding + 4;
    for (int i = 0; i < d.rows.size(); ++i) {
        const auto& r = d.rows[i];
        l.rowHeights << detail.rowHeight(detailCells(i, r), detailMin);
    }

    qreal signatures = 0;
    for (const QString& s :
         {d.settings.footerFirst, d.settings.footerSecond, d.settings.footerThird})
        signatures =
            std::max(signatures, ReportText(s, captionFont(), l.width / 3 - kGap).height());
    // Mirrors paint's footer: two gaps, the captions, half a gap, the page number line, then the
    // audit lines.
    l.footerHeight = 2 * kGap + signatures + kGap / 2 + ReportText::lineHeight(detailFont());
    for (const QString& s : auditLines(d.chainHead, d.billID))
        l.footerHeight += ReportText(s, smallFont(), l.width).height();

    // Rows get the height above the footer; the lead and heading heights tell paginate how much
    // they take on the pages that show them.
    l.pages = TablePages::paginate(l.height - l.footerHeight, l.leadHeight, l.headingHeight,
                                   l.rowHeights, 0);
    return l;
}

int DrawRecordReport::pageCount() const {
    // Each call recomputes the whole layout.
    return int(layout().pages.size());
}

bool DrawRecordReport::paint(QPagedPaintDevice* device) const {
    const Layout l = layout();
    const DrawRecordData& d = data_;
    const auto paintPage = [&](QPainter& p, int index) {
        const TablePages::Page& page = l.pages[index];
        p.setPen(Qt::black);
        qreal y = 0;
        // Only pages marked lead carry the title, fill date and project block.
        if (page.lead) {
            ReportText(d.settings.title, titleFont(), l.width, Qt::AlignHCenter)
                .paint(p, QPointF(0, y));
            y += l.titleHeight + kGap / 2;
            ReportText(QStringLiteral("填表日期：%1").arg(d.fillDate.toString("yyyy-MM-dd")),
                       valueFont(), l.width, Qt::AlignRight)
                .paint(p, QPointF(0, y));
            y += l.dateHeight + kGap / 2;
            const RuledTable block(l.blockColumns);
            for (int i = 0; i < l.block.size(); ++i) {
                block.paintRow(p, QPointF(0, y), l.block[i], l.blockHeights[i]);
                y += l.blockHeights[i];
            }
            y += kGap * 1.5;
        }
        const RuledTable detail(detailColumns(l.width));
        if (page.headings) {
            detail.paintRow(p, QPointF(0, y), headingCells(), l.headingHeight);
            y += l.headingHeight;
        }
        // firstRow indexes the report-wide rows, so l.rowHeights[i] and the numbering agree with
        // layout.
        for (int i = page.firstRow; i < page.firstRow + page.rowCount; ++i) {
            const auto& r = d.rows[i];
            detail.paintRow(p, QPointF(0, y), detailCells(i, r), l.rowHeights[i]);
            y += l.rowHeights[i];
        }

        // The footer, at the foot of every page.
        y = l.height - l.footerHeight + 2 * kGap;
        const QStringList captions{d.settings.footerFirst, d.settings.footerSecond,
                                   d.settings.footerThird};
        qreal signatures = 0;
        for (int i = 0; i < captions.size(); ++i) {
            const ReportText t(captions[i], captionFont(), l.width / 3 - kGap);
            t.paint(p, QPointF(i * l.width / 3, y));
            signatures = std::max(signatures, t.height());
        }
        y += signatures + kGap / 2;
        // The caption takes this page's number, counted from 1, and the page total.
        const ReportText number(TablePages::pageCaption(index + 1, int(l.pages.size())),
                                detailFont(), l.width, Qt::AlignHCenter);
        number.paint(p, QPointF(0, y));
        y += number.height();
        // The pen goes back to black at the top of each page, so the grey lasts only to the end of
        // this page.
        p.setPen(QColor(0x44, 0x44, 0x44));
        for (const QString& s : auditLines(d.chainHead, d.billID)) {
            const ReportText t(s, smallFont(), l.width);
            t.paint(p, QPointF(0, y));
            y += t.height();
        }
    };
    return paintPages(device, int(l.pages.size()), paintPage);
}
