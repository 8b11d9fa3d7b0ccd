#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// A written PDF as Poppler's command-line tools read it: an outside reader,
// so that a test sees what a viewer or a printer would.
class PdfReader {
public:
    // pdftotext -layout of one page (1-based), or of all pages for 0.
    static QString text(const QString& pdf, int page = 0);
    // The text lines of one page as pdftotext finds them, each with its box
    // in points from the page's top left.
    struct Line {
        QString text;
        QRectF box;
    };
    static QList<Line> lines(const QString& pdf, int page);
    // pdfinfo's fields ("Pages", "Page size", ...).
    static QMap<QString, QString> info(const QString& pdf);
    static int pages(const QString& pdf);
    // The page size in points as pdfinfo gives it, e.g. 595 x 842 (rounded).
    static QSize pageSize(const QString& pdf);
    // One page rendered by pdftoppm at the resolution given.
    static QImage render(const QString& pdf, int page, int dpi);
    // The number of pictures in the file (pdfimages -list).
    static int images(const QString& pdf);

    // Whether every expected piece occurs in the text, each after the one
    // before it. White space does not count on either side, as the layout
    // spaces the columns and the letter-spaced titles as it sees fit.
    static ::testing::AssertionResult inOrder(const QString& text, const QStringList& expected);
};
