/*
 * Tests for the buttons that show or print a project's draw record report and sign-in sheet. SetUp
 * makes one project with three drawn experts, of whom only 0002 is marked as agreed. Each test
 * presses a button through trigger or press and answers the one row question with a scripted
 * answer. ReportProbe intercepts each report run: it records the caption and whether the report
 * was printed, and hands the preview window to inspect so the names on the report can be read.
 * Config.Ini's [COMSET] keys turn direct printing on and set the record's title.
 */
#include "BoundTableModel.h"
#include "DrawRecordReport.h"
#include "DrawTest.h"
#include "FrmExpertQD.h"
#include "FrmProjectBill.h"
#include "FrmProjectJg.h"
#include "FrmRandom.h"
#include "ReportProbe.h"
#include "SignInReport.h"
#include "TempHome.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Answer = PromptService::Answer;

const QString kBill = QStringLiteral("PRJ00000001");
// The state text that marks an expert as agreed to attend; only 0002's ProjectList row is given
// it.
const QString kAgreed = QStringLiteral("同意参加评标");

// The buttons that print a project's result: the project editor's 打印 and
// 签到表 and the draw window's 项目打印.
enum class Button { BillPrint, BillSign, DrawPrint };

// A project, evaluated on 2026-05-20 at 09:30, with three drawn experts of
// whom the second agreed to attend; the clock is past the print gate.
class ReportFormTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both project editor and draw window run as the admin user.
        dm().setCurrentUser("admin");
        s->project(kBill, QDateTime(QDate(2026, 5, 20), QTime(9, 30)));
        for (const char* id : {"0001", "0002", "0003"}) {
            s->expert({.id = id});
            s->drawn(kBill, id);
        }
        ASSERT_TRUE(
            s->db().exec("update ProjectList set state = ? where expertID = '0002'", {kAgreed}));
        // 08:00 on the evaluation day.
        services.clock.at = QDateTime(QDate(2026, 5, 20), QTime(8, 0));
    }

    // Presses the button, answering the row question.
    void trigger(Button button, Answer answer) {
        // The single scripted answer, to the question of which rows to include.
        prompt.answers = {answer};
        if (button == Button::DrawPrint) {
            // The draw window path opens TFormRandom on the project and triggers its print action
            // directly.
            TFormRandom form(nullptr, kBill);
            form.btnPrint->trigger();
            return;
        }
        // The project editor is given a model over the whole project table; row 0 is the only
        // project.
        auto* projects = new BoundTableModel(nullptr, dm().ADOCon());
        projects->setTable("project");
        EXPECT_TRUE(projects->select());
        TProjectBillForm form(nullptr, projects, 0);
        (button == Button::BillPrint ? form.btnPrint : form.btnSign)->trigger();
    }
    // The names on the report that the button showed or printed.
    QStringList press(Button button, Answer answer) {
        QStringList names;
        // The names are read from the preview while it is open; when no report runs, the empty
        // list is returned.
        probe.inspect = [&](ReportPreview& window) { names = namesOn(window); };
        trigger(button, answer);
        return names;
    }
    static QStringList namesOn(ReportPreview& window) {
        QStringList names;
        // Handles either report type through dynamic_cast; any other report contributes no names.
        if (auto* record = dynamic_cast<const DrawRecordReport*>(window.report()))
            for (const DrawRecordData::Row& row : record->data().rows)
                names << row.expertName;
        if (auto* sheet = dynamic_cast<const SignInReport*>(window.report()))
            for (const SignInData::Row& row : sheet->data().rows)
                names << row.expertName;
        return names;
    }
    void configure(const QByteArray& comset) {
        s->db().home().write("Config.Ini", "[COMSET]\n" + comset);
    }
    static QByteArray head(const QString& path) {
        QFile file(path);
        // The first four bytes, or an empty array when the file cannot be opened; "%PDF" marks a
        // written PDF.
        return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    }

    ScriptedPrompt& prompt = services.prompt;
    ReportProbe probe;
};

// The expert names the scenario gives to ids 0001 to 0003, in report order.
const QStringList kEveryone{"专家0001", "专家0002", "专家0003"};
const QStringList kAgreedOnly{"专家0002"};

TEST_P(ReportFormTest, EachButtonPrintsTheRowsItsQuestionOffers) {
    struct Case {
        const char* name;
        Button button;
        Answer answer;
        const char* caption; // empty: nothing is printed
        QStringList names;
    };
    // The meaning of yes and no is reversed between buttons. For the record buttons, yes means
    // every drawn expert and no means only the agreed. For the sign-in sheet, yes means only the
    // agreed and no means everyone. Cancel prints nothing.
    const QList<Case> cases{
        {"editor 打印 yes", Button::BillPrint, Answer::Yes, "打印结果表", kEveryone},
        {"editor 打印 no", Button::BillPrint, Answer::No, "打印结果表", kAgreedOnly},
        {"editor 打印 cancel", Button::BillPrint, Answer::Cancel, "", {}},
        {"签到表 yes", Button::BillSign, Answer::Yes, "项目打印", kAgreedOnly},
        {"签到表 no", Button::BillSign, Answer::No, "项目打印", kEveryone},
        {"签到表 cancel", Button::BillSign, Answer::Cancel, "", {}},
        {"draw window yes", Button::DrawPrint, Answer::Yes, "打印结果表", kEveryone},
        {"draw window no", Button::DrawPrint, Answer::No, "打印结果表", kAgreedOnly},
        {"draw window cancel", Button::DrawPrint, Answer::Cancel, "", {}},
    };
    for (const Case& c : cases) {
        probe.runs.clear();
        prompt.shown.clear();
        const QStringList names = press(c.button, c.answer);
        // Even on cancel, the question is asked exactly once.
        EXPECT_EQ(prompt.texts().size(), 1) << c.name << qPrintable(prompt.texts().join('\n'));
        // An empty caption marks the cases where no report may run.
        if (*c.caption == '\0') {
            EXPECT_TRUE(probe.runs.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(probe.runs.size(), 1) << c.name;
        EXPECT_EQ(probe.runs[0].caption, c.caption) << c.name;
        // Without the print key, each report is only previewed.
        EXPECT_FALSE(probe.runs[0].printed) << c.name;
        EXPECT_EQ(names, c.names) << c.name;
    }
}

TEST_P(ReportFormTest, WithPrintSetTheRecordGoesToThePrinterButTheSignInSheetIsPreviewed) {
    // print=1 sends the record straight to the printer, titled by the PinrtTitle value.
    configure("print=1\nPinrtTitle=评标专家抽取记录\n");
    for (Button button : {Button::BillPrint, Button::DrawPrint}) {
        probe.runs.clear();
        // Removed first, so the %PDF check proves this run wrote the file.
        QFile::remove(probe.printedFile());
        QString title;
        probe.inspect = [&](ReportPreview& window) {
            if (auto* record = dynamic_cast<const DrawRecordReport*>(window.report()))
                title = record->data().settings.title;
        };
        trigger(button, Answer::Yes);
        ASSERT_EQ(probe.runs.size(), 1);
        EXPECT_TRUE(probe.runs[0].printed);
        EXPECT_EQ(title, "评标专家抽取记录");
        EXPECT_EQ(head(probe.printedFile()), "%PDF");
    }

    probe.runs.clear();
    // The sign-in sheet is still previewed, not printed, even with print set.
    EXPECT_EQ(press(Button::BillSign, Answer::No), kEveryone);
    ASSERT_EQ(probe.runs.size(), 1);
    EXPECT_FALSE(probe.runs[0].printed);

    // Without a printer the user is told so, and nothing is shown instead.
    probe.runs.clear();
    // The run is still recorded, but the user is told that no default printer was found.
    probe.noPrinter = true;
    prompt.shown.clear();
    press(Button::BillPrint, Answer::Yes);
    ASSERT_EQ(probe.runs.size(), 1);
    EXPECT_TRUE(prompt.last().startsWith("没有找到默认打印机")) << qPrintable(prompt.last());
}

TEST_P(ReportFormTest, ADatabaseFailureShowsTheReasonAndNoReport) {
    struct Case {
        const char* name;
        const char* table; // made unreadable
        std::function<bool()> run;
    };
    // Each case renames the table its report reads; the two cases break different tables.
    const QList<Case> cases{
        {"draw record", "ProjectHbExpert",
         [] { return TFormProjectJg(nullptr).run(kBill, false); }},
        {"sign-in sheet", "ProjectList", [] { return TExpertQDForm(nullptr).run(kBill, true); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s->execDirect(QStringLiteral("alter table %1 rename to %1_gone").arg(c.table)))
            << c.name;
        prompt.shown.clear();
        probe.runs.clear();
        // The run returns false and shows one error prompt carrying a non-empty reason, and no
        // report run is recorded.
        EXPECT_FALSE(c.run()) << c.name;
        ASSERT_EQ(prompt.shown.size(), 1) << c.name;
        EXPECT_EQ(prompt.shown[0].icon, PromptService::Icon::Error) << c.name;
        EXPECT_FALSE(prompt.shown[0].text.isEmpty()) << c.name;
        EXPECT_TRUE(probe.runs.isEmpty()) << c.name;
    }
}

TEST_P(ReportFormTest, ThePreviewSavesTheRecordAsPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("结果.pdf");
    // The scripted file name answers the save dialog that the preview's save-as-PDF action opens.
    prompt.fileNames = {path};
    probe.inspect = [&](ReportPreview& window) { window.actSavePdf->trigger(); };
    EXPECT_TRUE(TFormProjectJg(nullptr).run(kBill, false));
    EXPECT_EQ(head(path), "%PDF") << qPrintable(prompt.texts().join('\n'));
}

PANELPICK_ON_EVERY_ENGINE(ReportFormTest);

} // namespace
