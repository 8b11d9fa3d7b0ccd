/*
 * Drives the tool's draw, audit, project and init-data commands on every engine, against a project
 * with three experts of class 经济类 and a demand for two of them. Each test calls run, which passes
 * the scenario's database to runAdminOn and leaves the tool's text in out and err. The checks then
 * read the database through the scenario to compare what the tool printed with what it stored.
 */
#include "AdminRun.h"
#include "AgencyDrawSession.h"
#include "DrawTest.h"
#include "ProjectDraw.h"

namespace {
const QString kBill = QStringLiteral("PRJ00000001");
const QDateTime kEvaluation(QDate(2026, 5, 10), QTime(10, 0));
} // namespace

// panelpick-admin on a database of each engine, opened by the tool the way
// the program opens it.
class AdminCommand : public DrawTest {
protected:
    // The scenario is seeded only when the engine is available and the base setup raised no fatal
    // failure.
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->project(kBill, kEvaluation);
        // There are three candidates for a demand of two, and each has a distinct employer, so the
        // printed employer field identifies its expert.
        s->expert({.id = "0001", .cls = "经济类", .employer = "甲单位"});
        s->expert({.id = "0002", .cls = "经济类", .employer = "乙单位"});
        s->expert({.id = "0003", .cls = "经济类", .employer = "丙单位"});
        s->demand(kBill, "经济类", {}, "经济类评委", "", 2);
    }
    // Each run replaces what out holds, as the later checks after a second run rely on.
    int run(const QStringList& args) { return runAdminOn(s->db(), args, &out, &err); }
    QString out, err;
};

// Each output line holds the expert id, class, demand text and employer, tab-separated, in the
// order resultIDs returns them. The draw also writes a DrawLog row under the tool's user name and
// stamps the project's EditDate.
TEST_P(AdminCommand, DrawPrintsEveryDrawnExpertAndTheAuditVerifiesIt) {
    ASSERT_EQ(run({"draw", kBill}), 0) << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    const QStringList ids = s->resultIDs(kBill);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split('\t');
        ASSERT_EQ(fields.size(), 4) << lines[i].toStdString();
        EXPECT_EQ(fields[0], ids[i]);
        EXPECT_EQ(fields[1], "经济类");
        EXPECT_EQ(fields[2], "经济类评委");
        EXPECT_EQ(fields[3],
                  s->scalar("select Employer from expert where expertID = ?", {ids[i]}).toString());
    }
    EXPECT_TRUE(s->scalar("select userName from DrawLog").toString().startsWith("panelpick-admin"));
    EXPECT_FALSE(s->scalar("select EditDate from project").isNull());

    ASSERT_EQ(run({"audit", kBill}), 0) << err.toStdString();
    // The audit's first line counts the two picks, and its chain head is the hash of the newest
    // DrawLog row.
    EXPECT_TRUE(out.startsWith("verified 2 picks\nchain head ")) << out.toStdString();
    EXPECT_TRUE(out.contains(s->scalar("select rowHash from DrawLog order by id desc").toString()));
}

// A second plain draw is refused with kHasResult and exit 1. --redraw replaces the two results,
// and the audit then verifies four picks, because the first draw's log rows stay in the chain.
TEST_P(AdminCommand, RedrawReplacesTheResult) {
    ASSERT_EQ(run({"draw", kBill}), 0) << err.toStdString();
    EXPECT_EQ(run({"draw", kBill}), 1);
    EXPECT_EQ(err.trimmed(), ProjectDraw::kHasResult);
    ASSERT_EQ(run({"draw", kBill, "--redraw"}), 0) << err.toStdString();
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts).size(), 2);
    EXPECT_EQ(s->resultIDs(kBill).size(), 2);
    ASSERT_EQ(run({"audit", kBill}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith("verified 4 picks"));
}

// Each refusal exits 1 and prints its message to err and nothing to out. --redraw does not get
// past a missing demand, and a project with IsSave 1 is refused as archived even though it has a
// demand. The counts afterwards show that no ProjectList or DrawLog row was written.
TEST_P(AdminCommand, RefusedDrawsSayWhyAndWriteNothing) {
    s->project("PRJ00000002", kEvaluation);
    s->project("PRJ00000003", kEvaluation);
    s->demand("PRJ00000003", "经济类", {}, "经济类", "", 1);
    ASSERT_TRUE(s->db().exec("update project set IsSave = 1 where BillID = ?", {"PRJ00000003"}));
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"draw", "NOSUCH"}, ProjectDraw::unknownProject("NOSUCH")},
        {{"draw", "PRJ00000002"}, ProjectDraw::kNoDemand},
        {{"draw", "PRJ00000002", "--redraw"}, ProjectDraw::kNoDemand},
        {{"draw", "PRJ00000003"}, ProjectDraw::kArchived},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(err.trimmed(), c.message) << c.args.join(' ').toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
    EXPECT_EQ(s->scalar("select COUNT(*) from ProjectList").toInt(), 0);
    EXPECT_EQ(s->scalar("select COUNT(*) from DrawLog").toInt(), 0);
}

// A result row for 0003 added outside any draw no longer matches the log, so the audit exits 1 and
// names that expert.
TEST_P(AdminCommand, AuditNamesTheFirstRowThatDoesNotHold) {
    ASSERT_EQ(run({"draw", kBill}), 0) << err.toStdString();
    s->drawn(kBill, "0003", "经济类");
    EXPECT_EQ(run({"audit", kBill}), 1);
    EXPECT_TRUE(err.contains("(expert 0003) was written by no logged pick")) << err.toStdString();
}

// An agency drawn through AgencyDrawSession before the expert draw gets its own count line,
// between the pick count and the chain head.
TEST_P(AdminCommand, AuditCountsTheAgencyDrawApartFromThePicks) {
    ASSERT_TRUE(s->db().exec("insert into DL (DLName, dltype) values ('甲代理', '政府采购')"));
    AgencyDrawSession agency(dm().context(), kBill);
    QString error;
    ASSERT_TRUE(agency.chooseCategory("政府采购", &error)) << error.toStdString();
    agency.start();
    agency.step();
    ASSERT_TRUE(agency.pick(&error)) << error.toStdString();
    ASSERT_EQ(run({"draw", kBill}), 0) << err.toStdString();
    ASSERT_EQ(run({"audit", kBill}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith("verified 2 picks\nverified 1 agency draws\nchain head "))
        << out.toStdString();
}

// The second project's name holds a tab, which the list prints as a space so that the fields stay
// tab-delimited. The first project's evaluation start is set to NULL and lists as an empty field.
// The last field is 2 for the drawn project and 0 for the other.
TEST_P(AdminCommand, ProjectListAndShowGiveWhatTheWindowsStored) {
    s->project("PRJ00000002", QDateTime(QDate(2026, 6, 1), QTime(14, 0)));
    ASSERT_TRUE(s->db().exec("update project set ProJectName = ? where BillID = ?",
                             {"名称\t带制表符", "PRJ00000002"}));
    ASSERT_TRUE(s->db().exec("update project set PBBeginDate = NULL where BillID = ?", {kBill}));
    s->avoidUnit(kBill, "回避单位");
    s->avoidExpert(kBill, "0003");
    ASSERT_EQ(run({"draw", kBill}), 0) << err.toStdString();

    ASSERT_EQ(run({"project", "list"}), 0) << err.toStdString();
    EXPECT_EQ(out, "PRJ00000001\t项目PRJ00000001\t\t2\n"
                   "PRJ00000002\t名称 带制表符\t2026-06-01 14:00:00\t0\n");

    ASSERT_EQ(run({"project", "show", kBill}), 0) << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // Column names as the engine spells them.
    EXPECT_TRUE(lines.contains("ProJectName\t项目PRJ00000001", Qt::CaseInsensitive))
        << out.toStdString();
    // After the project's columns, show runs in fixed sections: demand, avoided units, avoided
    // experts, result. Each heading is followed by its rows, and the two result rows come last, so
    // the line count is the demand heading's index plus nine.
    const qsizetype demand = lines.indexOf("demand");
    ASSERT_GE(demand, 0);
    EXPECT_EQ(lines.value(demand + 1), "经济类\t\t经济类评委\t2\t0");
    EXPECT_EQ(lines.value(demand + 2), "avoided units");
    EXPECT_EQ(lines.value(demand + 3), "回避单位");
    EXPECT_EQ(lines.value(demand + 4), "avoided experts");
    EXPECT_EQ(lines.value(demand + 5), "0003\t");
    EXPECT_EQ(lines.value(demand + 6), "result");
    EXPECT_EQ(lines.size(), demand + 9);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(lines[demand + 7 + i].startsWith(s->resultIDs(kBill)[i] + "\t"));

    EXPECT_EQ(run({"project", "show", "NOSUCH"}), 1);
    EXPECT_EQ(err.trimmed(), ProjectDraw::unknownProject("NOSUCH"));
}

// Missing or extra arguments, an unknown command, and init-data without exactly --yes all exit 2
// with a usage text.
TEST_P(AdminCommand, WrongUsageIsRefused) {
    for (const QStringList& args :
         {QStringList{}, QStringList{"draw"}, QStringList{"audit", "A", "B"},
          QStringList{"print", kBill}, QStringList{"audit", "--redraw"}, QStringList{"project"},
          QStringList{"project", "show"}, QStringList{"project", "list", kBill},
          QStringList{"init-data"}, QStringList{"init-data", "--yes", "now"}}) {
        EXPECT_EQ(run(args), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(err.startsWith("usage:"));
    }
}

// init-data --yes empties the expert, project, ProjectList and ProjectSpeciality tables but adds
// one DrawLog row instead of clearing the log. The audit of the emptied project therefore still
// succeeds and verifies no picks.
TEST_P(AdminCommand, InitDataCopiesThenEmptiesAndTheAuditStillHolds) {
    ASSERT_EQ(run({"draw", kBill}), 0) << err.toStdString();
    const qint64 logRows = s->scalar("select count(*) from DrawLog").toLongLong();
    ASSERT_EQ(run({"init-data", "--yes"}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith("成功执行数据初始化!")) << out.toStdString();
    for (const char* table : {"expert", "project", "ProjectList", "ProjectSpeciality"})
        EXPECT_EQ(s->scalar(QString("select count(*) from ") + table).toInt(), 0) << table;
    EXPECT_EQ(s->scalar("select count(*) from DrawLog").toLongLong(), logRows + 1);
    ASSERT_EQ(run({"audit", kBill}), 0) << err.toStdString();
    EXPECT_EQ(out, "verified 0 picks\n") << "the emptied project's picks are history";
}

PANELPICK_ON_EVERY_ENGINE(AdminCommand);
