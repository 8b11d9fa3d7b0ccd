/*
 * Paints one expert's card on a single A4 portrait page. The heading has the title centred and the
 * expert number at the right. Below it is a ruled form of caption and value rows built from
 * ExpertCardData, with a photograph framed in the fifth column beside the first rows. columns()
 * sets the five widths and formRows() builds rows whose spans fill them. paint() measures and
 * draws each row with RuledTable, then rules and fills the photograph cell once the bottom of the
 * rows it spans is known.
 */
#include "ExpertCardReport.h"

#include "ExpertPhoto.h"
#include "ReportText.h"
#include "RuledTable.h"

#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Used both by pageLayout() and by paint() to derive the printable width, so the two always agree.
constexpr qreal kMarginMm = 5;
constexpr qreal kGap = 10;
// A minimum only: a row grows when its wrapped text needs more height.
constexpr qreal kRowHeight = 44;
// The rows beside the photograph: the photograph's cell spans them.
constexpr int kPhotoRows = 5;

QFont titleFont() {
    return ReportText::font(30, true);
}
QFont captionFont() {
    return ReportText::font(15, true);
}
QFont valueFont() {
    return ReportText::font(15);
}

RuledCell caption(const QString& text) {
    return {text, captionFont(), Qt::AlignCenter, 1};
}
RuledCell value(const QString& text, int span = 1) {
    return {text, valueFont(), Qt::AlignLeft | Qt::AlignVCenter, span};
}

// Caption, value, caption, value, photograph.
QList<qreal> columns(qreal width) {
    // On A4 the width is 200 mm, about 755.9 units, so value is (755.9 - 208 - 170) / 2, about
    // 188.9, giving columns 104, 168.9, 104, 208.9 and 170 that add back up to the width.
    const qreal caption = 104;
    const qreal photo = 170;
    const qreal value = (width - 2 * caption - photo) / 2;
    // The right values hold the identity and certificate numbers.
    return {caption, value - 20, caption, value + 20, photo};
}

// The first kPhotoRows rows take four columns (1+1+1+1 or 1+3), leaving the photograph column
// empty for the frame drawn later; the rows below take all five (1+1+1+2 or 1+4).
QList<QList<RuledCell>> formRows(const ExpertCardData& d) {
    // Beside the photograph a right value spans one column, below it two.
    const auto pair = [](const char* left, const QString& leftValue, const char* right,
                         const QString& rightValue, int rightSpan) {
        return QList<RuledCell>{caption(QString::fromUtf8(left)), value(leftValue),
                                caption(QString::fromUtf8(right)), value(rightValue, rightSpan)};
    };
    const auto single = [](const char* left, const QString& leftValue, int span) {
        return QList<RuledCell>{caption(QString::fromUtf8(left)), value(leftValue, span)};
    };
    return {
        pair("专家姓名", d.expertName, "证件号", d.idCard, 1),
        pair("出生日期", d.birthday, "性别", d.sex, 1),
        pair("学历", d.xl, "专家职称", d.title, 1),
        single("毕业院校", d.school, 3),
        single("工作单位", d.employer, 3),
        pair("住宅电话", d.tel, "移动电话", d.mobile, 2),
        pair("单位电话", d.tel2, "电子邮件", d.email, 2),
        single("家庭住址", d.address, 4),
        pair("所属行业", d.specialty, "所在城市", d.city, 2),
        pair("专业类别", d.specialtyClass, "专业年限", d.year, 2),
        pair("执业资格一", d.certified1, "证件号码", d.certified1NO, 2),
        pair("执业资格二", d.certified2, "证件号码", d.certified2NO, 2),
        pair("执业资格三", d.certified3, "证件号码", d.certified3NO, 2),
    };
}

} // namespace

ExpertCardReport::ExpertCardReport(ExpertCardData data) : data_(std::move(data)) {}

QPageLayout ExpertCardReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                       QPageLayout::Millimeter);
}

bool ExpertCardReport::paint(QPagedPaintDevice* device) const {
    // The printable width comes from the A4 width less both margins, converted to report units,
    // matching the margins that pageLayout() gives the device.
    const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const qreal width = ReportText::fromMm(page.width() - 2 * kMarginMm);
    const RuledTable table(columns(width));
    const QList<QList<RuledCell>> rows = formRows(data_);
    // The page index is unused because the card always has one page.
    const auto paintCard = [&](QPainter& p, int) {
        p.setPen(Qt::black);
        // The heading: the title in the middle, the number at the right.
        const ReportText number(QStringLiteral("专家编号：%1").arg(data_.expertID), captionFont(),
                                width / 3);
        // Keeping the number's width free on both sides centres the title on the page without
        // overlapping the number.
        const ReportText title(QStringLiteral("专 家 档 案"), titleFont(),
                               width - 2 * number.naturalWidth(), Qt::AlignHCenter);
        const qreal top = 2 * kGap;
        title.paint(p, QPointF(number.naturalWidth(), top));
        // The number's bottom is aligned with the title's bottom.
        number.paint(
            p, QPointF(width - number.naturalWidth(), top + title.height() - number.height()));
        qreal y = top + title.height() + kGap;

        // Its height is left at zero until the rows beside it have been painted and their grown
        // heights are known.
        const QRectF photoCell(table.spanWidth(0, 4), y, table.spanWidth(4, 1), 0);
        qreal photoBottom = y;
        for (int i = 0; i < rows.size(); ++i) {
            const qreal h = table.rowHeight(rows[i], kRowHeight);
            table.paintRow(p, QPointF(0, y), rows[i], h);
            y += h;
            // After the fifth row, the bottom is recorded so the frame spans exactly the rows
            // beside it, even if wrapping made them taller.
            if (i == kPhotoRows - 1)
                photoBottom = y;
        }
        QRectF cell = photoCell;
        cell.setBottom(photoBottom);
        // The rule pen also clears the brush, so the frame is drawn without filling over the rows.
        RuledTable::setRulePen(p);
        p.drawRect(cell);
        const QImage photo = ExpertPhoto::decode(data_.photo);
        // With a null image the cell stays an empty ruled frame.
        if (!photo.isNull()) {
            // A 6-unit inset keeps the image off the rules; it is scaled to fit with its aspect
            // ratio and centred in the remaining room.
            const QRectF room = cell.adjusted(6, 6, -6, -6);
            QSizeF size = photo.size();
            size.scale(room.size(), Qt::KeepAspectRatio);
            const QRectF target(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
            p.drawImage(target, photo);
        }
    };
    return paintPages(device, 1, paintCard);
}
