/*
 * Splits a report into pages greedily in one pass. A running used height starts at the lead's
 * height. The headings join the lead's page or open the next one, and rows fill each page until
 * one would overflow. The closing block goes after the last row, or onto a page of its own.
 * pageCaption formats the footer's page numbering.
 */
#include "TablePages.h"

QList<TablePages::Page> TablePages::paginate(qreal bodyHeight, qreal leadHeight,
                                             qreal headingHeight, const QList<qreal>& rowHeights,
                                             qreal closingHeight) {
    QList<Page> pages;
    Page page;
    page.lead = true;
    qreal used = leadHeight;
    const int rows = int(rowHeights.size());
    int next = 0;
    // The headings go where the first row goes: on the lead's page when the
    // first row fits under them there (or when there are no rows at all).
    const qreal firstNeed = headingHeight + (rows > 0 ? rowHeights.first() : 0);
    // With a lead of zero height nothing stands above the headings, so the first page is kept even
    // when the first row alone overflows it.
    if (rows > 0 && used + firstNeed > bodyHeight && used > 0) {
        pages.append(page);
        page = Page{};
        used = 0;
    }
    page.headings = true;
    used += headingHeight;
    page.firstRow = 0;
    // Example: body 100, lead 30, headings 10, rows 40 and 40, closing 20. Page 1 uses 30+10+40 =
    // 80, and the second row would make 120, so page 2 starts at 10+40 = 50. The closing then fits
    // there (70).
    while (next < rows) {
        const qreal h = rowHeights[next];
        if (page.rowCount > 0 && used + h > bodyHeight) {
            pages.append(page);
            page = Page{};
            page.headings = true;
            page.firstRow = next;
            used = headingHeight;
        }
        used += h;
        ++page.rowCount;
        ++next;
    }
    if (closingHeight > 0 && used + closingHeight > bodyHeight &&
        (page.rowCount > 0 || page.lead)) {
        pages.append(page);
        page = Page{};
        page.firstRow = rows;
    }
    page.closing = true;
    pages.append(page);
    return pages;
}

QString TablePages::pageCaption(int page, int pages) {
    return QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages);
}
