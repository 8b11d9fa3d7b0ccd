/*
 * Tests DrawAudit::verify on a project whose draws leave every kind of audit row, then checks that
 * each kind of tampering with DrawLog, DrawPool or ProjectList makes the report fail with a
 * message naming the affected row. The fixture seeds seven 经济类 experts: two share employer A, one
 * is designated, and 0005 gets the mobile of 0003. drawEverything runs the random draw, an
 * automatic replacement, a manual pick and an emergency pick with scripted indexes. It asserts
 * each outcome so that every test starts from the same log. Every test runs on each database
 * engine.
 */
#include "DrawAudit.h"
#include "CanonicalRecord.h"
#include "DrawEngine.h"
#include "DrawLogEntry.h"
#include "DrawTest.h"
#include "ProjectDraw.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kBill = QStringLiteral("PRJ00000001");
const QDateTime kEvaluation(QDate(2026, 5, 10), QTime(10, 0));

} // namespace

// A project whose draws leave every kind of audit row: a designated expert, a
// random pick, a try rejected by the cap, a candidate left out for his
// number, a replacement, a manual pick and an emergency designation.
class DrawAuditTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->project(kBill, kEvaluation, 0, 1);
        s->expert({.id = "0001", .cls = "经济类", .employer = "A"});
        s->expert({.id = "0002", .cls = "经济类", .employer = "A"});
        s->expert({.id = "0003", .cls = "经济类", .employer = "B"});
        // ischeck = 1 makes 0004 the designated expert, which the snapshot test reads back from
        // DrawPool.designated.
        s->expert({.id = "0004", .cls = "经济类", .employer = "C", .ischeck = 1});
        s->expert({.id = "0005", .cls = "经济类", .employer = "D"});
        s->expert({.id = "0006", .cls = "经济类", .employer = "E"});
        s->expert({.id = "0007", .cls = "经济类", .employer = "F"});
        // Because 0005 carries 0003's mobile, 0005 is left out as a duplicate number while 0003 is
        // in the result, both in the replacement and again in the manual pool.
        ASSERT_TRUE(s->db().exec("update expert set Mobile = ? where expertID = ?",
                                 {DrawScenario::mobileOf("0003"), "0005"}));
        s->demand(kBill, "经济类", {}, "经济类", "", 3);
    }

    void drawEverything() {
        // 0004 designated; 0001 at index 0; 0002 (A again) rejected, then 0003.
        services.random.script = {0, 0, 0};
        ASSERT_TRUE(dm().RunDraw(kBill));
        ASSERT_EQ(s->resultIDs(kBill), QStringList({"0004", "0001", "0003"}));
        // 0003 declines: 0005 shares his number, 0006 and 0007 remain.
        s->setAutoReplacement(true);
        services.random.script = {0};
        ASSERT_EQ(dm().DrawReplacement(DrawScenario::mobileOf("0003"), kBill),
                  DrawScenario::mobileOf("0006"));
        // The manual pool holds 0002 and 0007 (0005 left out again).
        ASSERT_TRUE(dm().OpenClassPool(kBill, "经济类"));
        services.random.script = {1};
        // Index 1 of the manual pool {0002, 0007} is 0007. The emergency pick then adds 0002,
        // bringing the log to six picks.
        ASSERT_EQ(dm().drawEngine().moveToRandomCandidate(), 1);
        ASSERT_TRUE(dm().drawEngine().manualPick(kBill, "经济类", "经济类", "").ok());
        ASSERT_TRUE(dm().drawEngine().emergencyPick(kBill, "0002").ok());
    }

    DrawAudit::Report audit() { return DrawAudit::verify(dm().context(), kBill); }

    // Returns the lowest id logged for that expert with that outcome, so repeated rows resolve to
    // the first one.
    qlonglong rowOf(const QString& expertID, const QString& outcome = "picked") {
        return s
            ->scalar("select MIN(id) from DrawLog where expertID = ? and outcome = ?",
                     {expertID, outcome})
            .toLongLong();
    }

    void dropAuditTriggers() { s->dropAuditTriggers(); }
    void rehashChain() { s->rehashChain(); }
};

TEST_P(DrawAuditTest, EveryKindOfPickVerifies) {
    drawEverything();
    const auto report = audit();
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
    // The six picks are 0004, 0001, 0003, 0006, 0007 and 0002; the cap rejection and the two
    // duplicate-mobile rows are not counted.
    EXPECT_EQ(report.picks, 6);
    // The project head must equal the hash of the newest DrawLog row.
    EXPECT_EQ(report.projectHead,
              s->scalar("select rowHash from DrawLog order by id desc").toString());
    EXPECT_EQ(s->scalar("select COUNT(*) from DrawLog where outcome = ?", {"cap-rejected"}).toInt(),
              1);
    EXPECT_EQ(
        s->scalar("select COUNT(*) from DrawLog where outcome = ?", {"duplicate-mobile"}).toInt(),
        2);
    // One snapshot per pool that was drawn from: the demand row, the
    // replacement and the manual pool.
    EXPECT_EQ(s->scalar("select COUNT(*) from DrawPool").toInt(), 3);
    // The first snapshot comes from the demand-row draw and carries that demand row's id.
    EXPECT_EQ(s->scalar("select demandID from DrawPool order by id").toLongLong(),
              s->scalar("select id from ProjectSpeciality").toLongLong());
}

TEST_P(DrawAuditTest, PoolSnapshotKeepsTheRulesInForce) {
    s->avoidUnit(kBill, "回避单位");
    s->avoidExpert(kBill, "0099");
    drawEverything();
    // The first snapshot, taken for the demand-row draw, must contain each rule as a key=value
    // line, including the avoided unit and expert added above.
    const QString rules = s->scalar("select rules from DrawPool order by id").toString();
    for (const char* line : {"class=经济类", "cap=1", "gapDay=0", "avoidedUnits=回避单位",
                             "avoidedExperts=0099", "city="})
        EXPECT_TRUE(rules.contains(line)) << line << " in\n" << rules.toStdString();
    // The candidate list holds all seven experts in id order, one per line, the designated one
    // included.
    EXPECT_EQ(s->scalar("select candidates from DrawPool order by id").toString(),
              "0001\n0002\n0003\n0004\n0005\n0006\n0007");
    EXPECT_EQ(s->scalar("select designated from DrawPool order by id").toString(), "0004");
}

TEST_P(DrawAuditTest, RedrawIsLoggedAndTheNewResultVerifies) {
    drawEverything();
    ProjectDraw actions(dm().context(), dm().drawEngine());
    services.random.script = {1, 1};
    // Redraw logs one cleared row whose note counts the six result rows removed, then draws the
    // three-row result again.
    ASSERT_TRUE(actions.redraw(kBill).ok());
    EXPECT_EQ(s->scalar("select note from DrawLog where outcome = ?", {"cleared"}).toString(), "6");
    EXPECT_EQ(s->resultIDs(kBill).size(), 3);
    const auto report = audit();
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
}

struct Tampering {
    std::string name;
    std::function<void()> apply;
    QString failure;                // the start of what the report says, %1 the row it names
    std::function<qlonglong()> row; // found before the tampering
};

// Each case's row is looked up before apply runs, because the tampering may delete or change the
// very row the lookup would find.
TEST_P(DrawAuditTest, TamperingIsDetected) {
    const std::vector<Tampering> cases{
        {"UpdateWithTheTriggersDropped",
         [this] {
             dropAuditTriggers();
             ASSERT_TRUE(s->db().exec("update DrawLog set expertID = ? where id = ?",
                                      {"0007", rowOf("0001")}));
         },
         "DrawLog row %1: its content no longer gives its hash", [this] { return rowOf("0001"); }},
        {"DeletedRow",
         [this] {
             dropAuditTriggers();
             ASSERT_TRUE(s->db().exec("delete from DrawLog where id = ?", {rowOf("0001")}));
         },
         "DrawLog row %1: does not follow the row before it",
         [this] { return rowOf("0002", "cap-rejected"); }},
        {"ReplacedRowWithItsOwnHashRight",
         [this] {
             dropAuditTriggers();
             QSqlQuery q(dm().ADOCon());
             ASSERT_TRUE(q.prepare("select * from DrawLog where id = ?"));
             q.addBindValue(rowOf("0001"));
             ASSERT_TRUE(q.exec() && q.next());
             // The forged row keeps its id and gets a hash over its own new content, so only the
             // link from the following row exposes it.
             DrawLogEntry forged = DrawLogEntry::fromRecord(q.record());
             forged.expertID = "0007";
             forged.rowHash = forged.computeHash();
             ASSERT_TRUE(s->db().exec("delete from DrawLog where id = ?", {forged.id}));
             QStringList marks;
             // There is one mark more than there are columns, for the explicit id placed in front.
             for (int i = 0; i <= DrawLogEntry::columns().size(); ++i)
                 marks << "?";
             ASSERT_TRUE(s->db().exec("insert into DrawLog (id, " +
                                          DrawLogEntry::columns().join(", ") + ") values (" +
                                          marks.join(", ") + ")",
                                      QVariantList{forged.id} + forged.insertValues()));
         },
         "DrawLog row %1: does not follow the row before it",
         [this] { return rowOf("0002", "cap-rejected"); }},
        {"LastRowsRemoved",
         [this] {
             dropAuditTriggers();
             // Removing 0002's emergency pick, the newest row, leaves DrawLogHead naming a row
             // that no longer exists.
             ASSERT_TRUE(s->db().exec("delete from DrawLog where id = ?", {rowOf("0002")}));
         },
         "DrawLogHead names row %1", [this] { return rowOf("0002"); }},
        {"RandomIndexMovedAndTheChainRehashed",
         [this] {
             dropAuditTriggers();
             ASSERT_TRUE(s->db().exec("update DrawLog set expertID = ? where id = ?",
                                      {"0002", rowOf("0001")}));
             // Index 0 of the pool gives 0001, so a row naming 0002 at that index fails the
             // content check even after the chain is rehashed.
             rehashChain();
         },
         "DrawLog row %1: expert 0002 is not the candidate at index 0",
         [this] { return rowOf("0001"); }},
        {"PoolSnapshotChanged",
         [this] {
             dropAuditTriggers();
             ASSERT_TRUE(s->db().exec("update DrawPool set candidates = ?",
                                      {"0001\n0002\n0003\n0004\n0005\n0006"}));
         },
         "DrawLog row %1: pool snapshot",
         [this] {
             // A changed snapshot is reported against the project's first DrawLog row.
             return s->scalar("select MIN(id) from DrawLog where billid = ?", {kBill}).toLongLong();
         }},
        {"ResultRowWrittenByHand", [this] { s->drawn(kBill, "0005", "经济类"); },
         "result row %1 (expert 0005) was written by no logged pick",
         [this] { return s->scalar("select MAX(id) + 1 from ProjectList").toLongLong(); }},
    };
    for (const Tampering& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a database of its own (one data module at a time).
        s.reset();
        SetUp();
        drawEverything();
        ASSERT_TRUE(audit().ok) << "before tampering";
        const qlonglong row = c.row();
        c.apply();
        const auto report = audit();
        EXPECT_FALSE(report.ok);
        EXPECT_TRUE(report.failure.startsWith(c.failure.arg(row)))
            << report.failure.toStdString() << "\n(expected " << c.failure.arg(row).toStdString()
            << ")";
    }
}

// Runs every test of the fixture on each engine.
PANELPICK_ON_EVERY_ENGINE(DrawAuditTest);
