/*
 * Tests the agency draw session on every database engine. Choosing a category builds the list of
 * agencies; start and step move through that list using indexes from a scripted random source;
 * pick logs the chosen agency to DrawLog together with a pool snapshot, which DrawAudit then
 * verifies. The tampering cases change the logged row or the snapshot after dropping the audit
 * triggers and rehashing the chain. Each case expects verify to fail with the message in its table
 * entry, where %1 is filled with the DrawLog row id.
 */
#include "AgencyDrawSession.h"
#include "DrawAudit.h"
#include "DrawTest.h"

namespace {
const QString kBill = QStringLiteral("PRJ00000001");
} // namespace

class AgencyDraw : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 丙代理, 乙代理 and 甲代理 each carry 政府采购 in a different one of the three category columns. 丁代理
        // lacks it, and the nameless row has it, so the list of three asserted below relies on all
        // three columns being matched and on empty names being dropped.
        ASSERT_TRUE(s->db().exec(
            "insert into DL (DLName, dltype, dltype2, dltype3) values "
            "('丙代理', '政府采购', null, null), ('甲代理', '药品招标', '', '政府采购'), "
            "('乙代理', '工程建设项目', '政府采购', null), ('丁代理', '药品招标', null, null), "
            "('', '政府采购', null, null)"));
    }
    // Draws the agency at index from the 政府采购 list.
    QString drawAt(const QString& bill, std::uint32_t index) {
        AgencyDrawSession d(dm().context(), bill);
        QString error;
        EXPECT_TRUE(d.chooseCategory("政府采购", &error)) << error.toStdString();
        EXPECT_EQ(d.start(), "");
        // The script is set after start, so the one step consumes index.
        services.random.script = {index};
        d.step();
        EXPECT_TRUE(d.pick(&error)) << error.toStdString();
        return d.result();
    }
    DrawAudit::Report audit(const QString& bill = kBill) {
        return DrawAudit::verify(dm().context(), bill);
    }
};

TEST_P(AgencyDraw, ThePickIsLoggedWithItsListAndVerifies) {
    AgencyDrawSession d(dm().context(), kBill);
    EXPECT_EQ(d.start(), AgencyDrawSession::kNoCategory);
    EXPECT_FALSE(d.isSpinning());
    QString error;
    ASSERT_TRUE(d.chooseCategory("政府采购", &error)) << error.toStdString();
    // A nameless agency cannot be handed to the project.
    ASSERT_EQ(d.agencies().size(), 3);
    EXPECT_EQ(d.start(), "");
    // The two steps take indexes 0 and 2. asked records a bound of 3, the list size, for each
    // step, and pick keeps the last stepped agency, which is logged with index 2.
    services.random.script = {0, 2};
    const QString first = d.step();
    const QString second = d.step();
    EXPECT_EQ(first, d.agencies()[0]);
    EXPECT_EQ(second, d.agencies()[2]);
    EXPECT_EQ(services.random.asked, (std::vector<std::uint32_t>{3, 3}));
    ASSERT_TRUE(d.pick(&error)) << error.toStdString();
    EXPECT_EQ(d.result(), second);
    EXPECT_FALSE(d.isSpinning());

    EXPECT_EQ(s->scalar("select drawKind from DrawLog").toString(), "agency");
    EXPECT_EQ(s->scalar("select outcome from DrawLog").toString(), "agency-chosen");
    EXPECT_EQ(s->scalar("select note from DrawLog").toString(), second);
    EXPECT_EQ(s->scalar("select demandRow from DrawLog").toString(), "政府采购");
    EXPECT_EQ(s->scalar("select randomIndex from DrawLog").toInt(), 2);
    EXPECT_EQ(s->scalar("select candidates from DrawPool").toString(), d.agencies().join('\n'));
    // An agency draw writes no result row, and the audit counts it under agencyDraws rather than
    // picks.
    EXPECT_EQ(s->scalar("select COUNT(*) from ProjectList").toInt(), 0);
    const auto report = audit();
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
    EXPECT_EQ(report.picks, 0);
    EXPECT_EQ(report.agencyDraws, 1);
}

TEST_P(AgencyDraw, AProjectNotYetSavedIsLoggedWithoutNumber) {
    // The row is logged with an empty billid, and verify run for that same empty bill still
    // passes.
    const QString chosen = drawAt("", 1);
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(s->scalar("select billid from DrawLog").toString(), "");
    const auto report = audit("");
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
    EXPECT_EQ(report.agencyDraws, 1);
}

// A category that no agency has gives an empty list. step then asks the random source for nothing,
// and pick succeeds with an empty result and writes no log row.
TEST_P(AgencyDraw, AnEmptyCategoryGivesNoResultAndLogsNothing) {
    AgencyDrawSession d(dm().context(), kBill);
    QString error;
    ASSERT_TRUE(d.chooseCategory("资产处置拍卖", &error));
    EXPECT_TRUE(d.agencies().isEmpty());
    EXPECT_EQ(d.start(), "");
    EXPECT_EQ(d.step(), "");
    EXPECT_TRUE(services.random.asked.empty());
    ASSERT_TRUE(d.pick(&error));
    EXPECT_EQ(d.result(), "");
    EXPECT_EQ(s->scalar("select COUNT(*) from DrawLog").toInt(), 0);
}

struct AgencyTampering {
    std::string name;
    QString sql;
    QVariantList values;
    QString failure;
};

class AgencyDrawTampering : public DrawTestOn<std::tuple<DbEngine, AgencyTampering>> {};

TEST_P(AgencyDrawTampering, IsDetected) {
    const AgencyTampering& c = std::get<1>(GetParam());
    // Names that sort alike on every engine.
    ASSERT_TRUE(s->db().exec("insert into DL (DLName, dltype) values ('A代理', '政府采购'), "
                             "('B代理', '政府采购')"));
    AgencyDrawSession d(dm().context(), kBill);
    QString error;
    ASSERT_TRUE(d.chooseCategory("政府采购", &error));
    d.start();
    services.random.script = {0};
    d.step();
    ASSERT_TRUE(d.pick(&error));
    ASSERT_EQ(d.result(), "A代理");
    ASSERT_TRUE(DrawAudit::verify(dm().context(), kBill).ok);
    s->dropAuditTriggers();
    ASSERT_TRUE(s->db().exec(c.sql, c.values));
    s->rehashChain();
    const auto report = DrawAudit::verify(dm().context(), kBill);
    EXPECT_FALSE(report.ok);
    const qlonglong row = s->scalar("select id from DrawLog").toLongLong();
    EXPECT_TRUE(report.failure.startsWith(c.failure.arg(row))) << report.failure.toStdString();
}

// IndexMoved points the logged index at 1, where B代理 sits, so the logged A代理 no longer matches.
// ListChanged reverses the order of the snapshot list.
const std::vector<AgencyTampering> kAgencyTamperings{
    {"OtherAgencyNamed",
     "update DrawLog set note = ?",
     {"B代理"},
     "DrawLog row %1: agency B代理 is not the list entry at index 0"},
    {"IndexMoved",
     "update DrawLog set randomIndex = 1",
     {},
     "DrawLog row %1: agency A代理 is not the list entry at index 1"},
    {"PassedOffAsAnExpertPick",
     "update DrawLog set outcome = ?, expertID = ?",
     {"picked", "0001"},
     "DrawLog row %1: only an agency draw chooses an agency"},
    {"ExpertNamed",
     "update DrawLog set expertID = ?",
     {"0001"},
     "DrawLog row %1: an agency draw names expert 0001"},
    {"ListChanged",
     "update DrawPool set candidates = ?",
     {"B代理\nA代理"},
     "DrawLog row %1: pool snapshot"},
};
// Runs each tampering case on each engine.
PANELPICK_CASES_ON_EVERY_ENGINE(AgencyDrawTampering, kAgencyTamperings);

PANELPICK_ON_EVERY_ENGINE(AgencyDraw);
