/*
 * Exercises ReportPreview with a stub report of numbered pages on A4 landscape. A ReportProbe
 * records the preview's runs and supplies the printer, and a ScriptedPrompt records messages and
 * answers the save dialog. The tests check the pages and orientation in the preview, saving as PDF
 * with and without a suffix, cancelling and writing to a missing folder, and printing at once with
 * and without a printer.
 */
#include "ReportPreview.h"
#include "Report.h"
#include "ReportProbe.h"
#include "ScriptedPrompt.h"

#include <QFile>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A report of some numbered pages on A4 landscape; one that cannot paint
// fails as a report does on a device it cannot paint on.
class PagesReport : public Report {
public:
    // With paints false, paint refuses before touching the device.
    explicit PagesReport(int pages, bool paints = true) : pages_(pages), paints_(paints) {}

    QPageLayout pageLayout() const override {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                           QMarginsF(20, 20, 15, 10), QPageLayout::Millimeter);
    }
    bool paint(QPagedPaintDevice* device) const override {
        if (!paints_)
            return false;
        QPainter painter;
        // begin fails on a device that cannot be painted, and the report then fails too.
        if (!painter.begin(device))
            return false;
        for (int page = 1; page <= pages_; ++page) {
            // Pages after the first each start with newPage: three pages make two calls.
            if (page > 1)
                device->newPage();
            painter.drawText(100, 100, QStringLiteral("第%1页").arg(page));
        }
        return painter.end();
    }
    int pageCount() const override { return pages_; }

private:
    int pages_;
    bool paints_;
};

// Returns the file's first four bytes, or an empty array when it cannot be opened; a PDF file
// starts with "%PDF".
QByteArray head(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// Width over height of the first page of a PDF file, from its media box.
bool landscapePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first /MediaBox in the file is read. A4 landscape is 842 by 595 points, so its
    // width is the greater.
    const auto match = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")
                           .match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() && match.captured(1).toDouble() > match.captured(2).toDouble();
}

class ReportPreviewTest : public ::testing::Test {
protected:
    ScriptedPrompt prompt;
    ReportProbe probe;
    QTemporaryDir dir;
};

TEST_F(ReportPreviewTest, ThePreviewShowsEveryPageOnTheReportsPaperAndOffersAPdfCopy) {
    ReportPreview preview(QStringLiteral("项目打印"), nullptr);
    preview.setReport(std::make_unique<PagesReport>(3));
    int pages = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The probe hands the preview to inspect while it would be shown; updatePreview makes the
    // widget paint the pages before they are counted.
    probe.inspect = [&](ReportPreview& window) {
        auto* widget = window.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        widget->updatePreview();
        pages = widget->pageCount();
        orientation = widget->orientation();
    };
    preview.showPreview();
    // Showing the preview is one run under the window's caption, with nothing printed.
    ASSERT_EQ(probe.runs.size(), 1);
    EXPECT_EQ(probe.runs[0].caption, "项目打印");
    EXPECT_FALSE(probe.runs[0].printed);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    auto* bar = preview.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // The PDF action must sit on the dialog's own tool bar.
    EXPECT_TRUE(bar->actions().contains(preview.actSavePdf));
    EXPECT_EQ(preview.actSavePdf->text(), "另存为PDF");
}

TEST_F(ReportPreviewTest, SavingAsPdfWritesTheChosenFile) {
    struct Case {
        const char* name;
        QString chosen; // empty: the dialog was cancelled
        QString written;
        bool fails;
    };
    // A path without a suffix gains ".pdf". A cancelled dialog writes nothing, and a folder that
    // does not exist must end in an error message.
    const QList<Case> cases{
        {"named with its suffix", dir.filePath("a.pdf"), dir.filePath("a.pdf"), false},
        {"the suffix is added", dir.filePath("b"), dir.filePath("b.pdf"), false},
        {"cancelled", QString(), QString(), false},
        {"a folder that is not there", dir.filePath("none/c.pdf"), QString(), true},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh preview, so no earlier case's report or printer carries over.
        ReportPreview preview(QStringLiteral("专家打印"), nullptr);
        preview.setReport(std::make_unique<PagesReport>(2));
        prompt.shown.clear();
        // The scripted prompt answers the save dialog with the case's path.
        prompt.fileNames = {c.chosen};
        preview.actSavePdf->trigger();
        // The first thing shown is always the save dialog, whatever the case.
        ASSERT_FALSE(prompt.shown.isEmpty()) << c.name;
        EXPECT_EQ(prompt.shown[0].title, "另存为PDF") << c.name;
        if (!c.written.isEmpty()) {
            EXPECT_EQ(head(c.written), "%PDF") << c.name;
        }
        if (c.fails) {
            EXPECT_TRUE(prompt.last().startsWith("PDF文件保存失败：")) << c.name;
            EXPECT_EQ(prompt.shown.last().icon, PromptService::Icon::Error) << c.name;
        } else {
            // On success or cancel, the save dialog is the only prompt shown.
            EXPECT_EQ(prompt.shown.size(), 1) << qPrintable(prompt.texts().join('\n'));
        }
    }
}

TEST_F(ReportPreviewTest, PrintingAtOnceUsesTheReportsPaperOrSaysWhyNot) {
    struct Case {
        const char* name;
        bool noPrinter;
        bool paints;
        const char* message; // empty: printed
    };
    const QList<Case> cases{
        {"printed", false, true, ""},
        {"no printer", true, true,
         "没有找到默认打印机，无法打印！请先安装打印机并设为默认打印机。"},
        {"the report cannot be painted", false, false, "打印失败：打印机没有接受打印任务。"},
    };
    for (const Case& c : cases) {
        // An output file left by an earlier case must not pass this one.
        QFile::remove(probe.printedFile());
        ReportPreview preview(QStringLiteral("打印结果表"), nullptr);
        preview.setReport(std::make_unique<PagesReport>(2, c.paints));
        probe.noPrinter = c.noPrinter;
        prompt.shown.clear();
        // printNow succeeds exactly when the case expects no message, and the last prompt must
        // equal that message.
        EXPECT_EQ(preview.printNow(), *c.message == '\0') << c.name;
        EXPECT_EQ(prompt.last(), QString::fromUtf8(c.message)) << c.name;
        if (*c.message == '\0') {
            EXPECT_EQ(head(probe.printedFile()), "%PDF");
            // A landscape first page shows that the report's layout reached the printer, not only
            // the preview.
            EXPECT_TRUE(landscapePdf(probe.printedFile()));
        }
    }
    EXPECT_EQ(probe.runs.size(), 3);
}

} // namespace
