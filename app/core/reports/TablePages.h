#pragma once

#include <QList>
#include <QString>

// How a report of a lead block (printed once, on the first page), a table
// (its headings repeated on every page that holds rows) and a closing block
// after the last row falls onto pages of a given body height. A row never
// splits; a page takes at least one row, so that a row taller than a page
// still comes out (cut at the page's foot) instead of stopping the report.
class TablePages {
public:
    struct Page {
        bool lead = false;     // the lead block at the top
        bool headings = false; // the table headings (after the lead on the first page)
        int firstRow = 0;
        int rowCount = 0;
        bool closing = false; // the closing block after this page's rows
    };

    static QList<Page> paginate(qreal bodyHeight, qreal leadHeight, qreal headingHeight,
                                const QList<qreal>& rowHeights, qreal closingHeight);

    // "第 n 页 共 m 页"
    static QString pageCaption(int page, int pages);
};
