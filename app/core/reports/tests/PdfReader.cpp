/*
 * Reads written PDFs through Poppler's command-line tools for the report tests. Every reader goes
 * through run. When a tool fails or times out, run records a test failure and returns an empty
 * string, so callers yield empty text, no lines, zero pages or a null image instead of stopping.
 * squeezed lets inOrder compare text without white space.
 */
#include "PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. A timeout, a crash or a non-zero exit code all count as failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed on " << args.join(' ').toStdString()
                      << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    // The tool's standard output is read as UTF-8.
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString squeezed(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

} // namespace

QString PdfReader::text(const QString& pdf, int page) {
    QStringList args{"-layout", "-enc", "UTF-8"};
    // -f and -l with the same number limit the output to that page, and "-" sends the text to
    // standard output.
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return run("pdftotext", args << pdf << "-");
}

QList<PdfReader::Line> PdfReader::lines(const QString& pdf, int page) {
    QList<Line> out;
    // -bbox-layout writes XHTML whose line elements carry xMin, yMin, xMax and yMax. Their word
    // elements are appended to the latest line with no separator, so a line's text has no spaces.
    // A word before any line is ignored.
    QXmlStreamReader xml(run("pdftotext", {"-bbox-layout", "-f", QString::number(page), "-l",
                                           QString::number(page), pdf, "-"}));
    const auto number = [&](const char* name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("line")) {
            out.append({{},
                        QRectF(QPointF(number("xMin"), number("yMin")),
                               QPointF(number("xMax"), number("yMax")))});
        } else if (xml.name() == QLatin1String("word") && !out.isEmpty()) {
            out.last().text += xml.readElementText();
        }
    }
    return out;
}

QMap<QString, QString> PdfReader::info(const QString& pdf) {
    QMap<QString, QString> fields;
    for (const QString& line : run("pdfinfo", {pdf}).split('\n')) {
        // Splits at the first colon, so a value containing colons stays whole. A line with no key
        // before a colon is skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

int PdfReader::pages(const QString& pdf) {
    // A missing or unreadable Pages field gives 0.
    return info(pdf).value("Pages").toInt();
}

QSize PdfReader::pageSize(const QString& pdf) {
    // pdfinfo writes e.g. "595.276 x 841.89 pts (A4)", which gives QSize(595, 842). A size that
    // does not match gives an empty QSize.
    static const QRegularExpression size(R"(([\d.]+) x ([\d.]+) pts)");
    const auto m = size.match(info(pdf).value("Page size"));
    if (!m.hasMatch())
        return {};
    return QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
}

QImage PdfReader::render(const QString& pdf, int page, int dpi) {
    // The directory is removed on return, after QImage has read the file. -singlefile names the
    // output stem.png with no page suffix. If the tool fails, no file exists and the image is
    // null.
    QTemporaryDir dir;
    const QString stem = dir.path() + "/page";
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                     QString::number(page), "-singlefile", pdf, stem});
    return QImage(stem + ".png");
}

int PdfReader::images(const QString& pdf) {
    // Two heading lines, then one line per picture.
    const QStringList lines = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    // A failed run gives no lines, and the clamp keeps the count at 0 rather than -2.
    return std::max<int>(0, int(lines.size()) - 2);
}

::testing::AssertionResult PdfReader::inOrder(const QString& text, const QStringList& expected) {
    const QString haystack = squeezed(text);
    qsizetype from = 0;
    for (const QString& piece : expected) {
        const QString needle = squeezed(piece);
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0) {
            // Tells a piece that is absent from one that occurs only earlier than allowed.
            const bool elsewhere = haystack.indexOf(needle) >= 0;
            return ::testing::AssertionFailure()
                   << "\"" << piece.toStdString() << "\" "
                   << (elsewhere ? "occurs only before the piece ahead of it" : "is missing")
                   << "; the text read back:\n"
                   << text.toStdString();
        }
        // The next search starts after this match, so pieces never overlap and a piece listed
        // twice must occur twice.
        from = at + needle.size();
    }
    return ::testing::AssertionSuccess();
}
