/*
 * Tests report and expert-card on each engine, writing PDFs for a project with three experts in
 * ProjectList, each in a different state. Each run hands the database over, writes any COMSET
 * settings into Config.Ini, runs the tool the way the program opens the database, and then reopens
 * the fixture's connection. The PDFs are read back to check their page size and the order of their
 * text.
 */
#include "AdminCommand.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "PdfReader.h"
#include "ProjectDraw.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

// panelpick-admin report and expert-card on a project of each engine whose
// evaluation is years away: the tool prints what the windows would still
// refuse to print.
class AdminReports : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // EditDate differs from the evaluation dates, and the sign-in case below expects
        // EditDate's day on the sheet.
        ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName, PBBeginDate, PBENDDate, "
                             "EditDate, IsSave) values (?, ?, ?, ?, ?, 0)",
                             {kBill, "远期项目", QDateTime(QDate(2099, 1, 5), QTime(9, 0)),
                              QDateTime(QDate(2099, 1, 5), QTime(9, 0)),
                              QDateTime(QDate(2026, 5, 2), QTime(8, 0))}));
        const QList<QStringList> rows{{"0001", "张三", "同意参加评标"},
                                      {"0002", "李四", "没时间"},
                                      {"0003", "王五", "待联系"}};
        // Each expert's mobile is 139 followed by the id, which the card shows for 0002.
        for (const QStringList& r : rows) {
            ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Mobile) values (?, ?, "
                                 "?)",
                                 {r[0], r[1], "139" + r[0]}));
            ASSERT_TRUE(db->exec("insert into ProjectList (billid, expertID, expertName, Mobile, "
                                 "state) values (?, ?, ?, ?, ?)",
                                 {kBill, r[0], r[1], "139" + r[0], r[2]}));
        }
    }
    // Runs the tool as the program would open the database, with COMSET
    // settings written beside the database type.
    int run(const QStringList& args, const QList<std::pair<QString, QString>>& comset = {}) {
        // Clearing first means a run that writes nothing leaves out empty, which the failure cases
        // check exactly.
        out.clear();
        err.clear();
        // The handover leaves the database to the tool. reopen below takes it back, and a failure
        // there is recorded without stopping the test.
        db->handOver();
        for (const auto& [key, value] : comset)
            ConfigIni::writeString("COMSET", key, value);
        const int rc = runAdmin(args, &out, &err);
        EXPECT_TRUE(db->reopen()) << db->error().toStdString();
        return rc;
    }
    QString path(const QString& name) const { return db->home().path(name); }

    static inline const QString kBill = QStringLiteral("PRJ00000042");
    QString out, err;
};

// --agreed drops the rows whose state is not 同意参加评标, and --sign-in switches to a landscape page;
// the flags may come before or after the bill number and --pdf. Page sizes are in points, and 595
// by 842 is portrait A4.
TEST_P(AdminReports, WritesTheRecordTheSheetOrTheCardAtAnyTime) {
    struct Case {
        const char* name;
        QStringList args;
        QSize page;
        QStringList printed, left;
    };
    const QSize portrait(595, 842), landscape(842, 595);
    const QList<Case> cases{
        {"record",
         {"report", kBill, "--pdf", path("record.pdf")},
         portrait,
         {"项目抽取结果表", "远期项目", "张三", "李四", "王五"},
         {}},
        {"record agreed",
         {"report", "--agreed", kBill, "--pdf", path("agreed.pdf")},
         portrait,
         {"项目抽取结果表", "张三"},
         {"李四", "王五"}},
        {"sign-in",
         {"report", kBill, "--sign-in", "--pdf", path("signin.pdf")},
         landscape,
         {"专 家 签 到 表", "2026-05-02", "0001", "张三", "0002", "李四", "0003", "王五"},
         {}},
        {"sign-in agreed",
         {"report", kBill, "--pdf", path("signin-agreed.pdf"), "--sign-in", "--agreed"},
         landscape,
         {"专 家 签 到 表", "张三"},
         {"李四", "王五"}},
        {"card",
         {"expert-card", "0002", "--pdf", path("card.pdf")},
         portrait,
         {"专 家 档 案", "0002", "李四", "1390002"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.args), 0) << err.toStdString();
        // The file is the argument after --pdf. The kind in the expected line is the sign-in sheet
        // whenever --sign-in is given; otherwise it follows from the command name.
        const QString file = c.args[c.args.indexOf("--pdf") + 1];
        EXPECT_EQ(out.trimmed().toStdString(),
                  QStringLiteral("wrote the %1, 1 page(s), to %2")
                      .arg(c.args.contains("--sign-in") ? "sign-in sheet"
                           : c.args[0] == "report"      ? "draw record"
                                                        : "expert card",
                           file)
                      .toStdString());
        EXPECT_EQ(PdfReader::pageSize(file), c.page);
        const QString text = PdfReader::text(file);
        EXPECT_TRUE(PdfReader::inOrder(text, c.printed));
        // The names that --agreed leaves out must not be anywhere in the text.
        for (const QString& name : c.left)
            EXPECT_FALSE(text.contains(name)) << name.toStdString();
    }
}

// PinrtTitle replaces the default title, which must then be absent, and PrintThree's text comes
// after the names.
TEST_P(AdminReports, TheDrawRecordTakesItsTitleAndFooterFromConfigIni) {
    ASSERT_EQ(run({"report", kBill, "--pdf", path("titled.pdf")},
                  {{"PinrtTitle", "远期项目抽取记录"}, {"PrintThree", "纪检监督："}}),
              0)
        << err.toStdString();
    const QString text = PdfReader::text(path("titled.pdf"));
    EXPECT_TRUE(PdfReader::inOrder(text, {"远期项目抽取记录", "张三", "纪检监督："}));
    EXPECT_FALSE(text.contains("项目抽取结果表"));
}

// Failures exit 1 with the reason, and usage errors exit 2 with that command's usage. None of them
// prints to out or leaves the named PDF behind.
TEST_P(AdminReports, FailsOnAnUnknownNumberOrAnUnwritableFileAndExplainsAWrongLine) {
    struct Case {
        const char* name;
        QStringList args;
        int rc;
        QString err;
    };
    const QString usage = QStringLiteral("usage: panelpick-admin report BILLID --pdf FILE");
    const QString cardUsage = QStringLiteral("usage: panelpick-admin expert-card EXPERTID");
    const QList<Case> cases{
        {"unknown project",
         {"report", "PRJ404", "--pdf", path("a.pdf")},
         1,
         ProjectDraw::unknownProject("PRJ404")},
        {"unknown expert",
         {"expert-card", "9999", "--pdf", path("b.pdf")},
         1,
         "找不到编号为“9999”的专家。"},
        {"unwritable", {"report", kBill, "--pdf", path("no/such/dir/c.pdf")}, 1, "无法写入"},
        {"no file", {"report", kBill}, 2, usage},
        {"--pdf without a file", {"report", kBill, "--pdf"}, 2, usage},
        {"two numbers", {"report", kBill, "PRJ2", "--pdf", path("d.pdf")}, 2, usage},
        {"unknown flag", {"report", kBill, "--all", "--pdf", path("e.pdf")}, 2, usage},
        {"card without number", {"expert-card", "--pdf", path("f.pdf")}, 2, cardUsage},
        {"card with a flag",
         {"expert-card", "0001", "--agreed", "--pdf", path("g.pdf")},
         2,
         cardUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.args), c.rc) << err.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        EXPECT_EQ(out, "");
        // Only cases with a file after --pdf are checked for a leftover file.
        const qsizetype at = c.args.indexOf("--pdf");
        if (at >= 0 && at + 1 < c.args.size()) {
            EXPECT_FALSE(QFileInfo::exists(c.args[at + 1]));
        }
    }
    // The usage says that the tool, unlike the windows, prints at any time.
    run({"report"});
    EXPECT_TRUE(err.contains("any time")) << err.toStdString();
}

// The program itself, started without a display or a chosen Qt platform, as
// a job on a server would start it.
TEST_P(AdminReports, TheProgramWritesAPdfWithoutADisplay) {
    // The tool runs as a separate process with the platform and display variables removed, so the
    // PDF can only be written through main's offscreen switch. The two-minute wait covers a slow
    // start.
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    tool.setProcessEnvironment(env);
    // The database is handed over before the start, because the separate process opens it on its
    // own.
    db->handOver();
    tool.start(QCoreApplication::applicationDirPath() + "/panelpick-admin",
               {"report", kBill, "--sign-in", "--pdf", path("headless.pdf")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_TRUE(db->reopen()) << db->error().toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(
        PdfReader::inOrder(PdfReader::text(path("headless.pdf")), {"专 家 签 到 表", "张三"}));
}

PANELPICK_ON_EVERY_ENGINE(AdminReports);
