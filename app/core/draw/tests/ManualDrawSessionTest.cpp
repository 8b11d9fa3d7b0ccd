/*
 * Drives ManualDrawSession over the real DrawEngine the way its window does, on every engine.
 * Random choices are scripted through services.random.script, so a spin lands on a known
 * candidate. session() opens the pool for a class index and a head count. A test then calls start,
 * spins, and picks either singly or with runBatch. The tests check the result rows, the DrawLog
 * entries and their audit verification, and what the pool holds afterwards. They also cover
 * refusals: a pool too small or empty, a duplicate mobile, a failing audit insert, and a candidate
 * designated meanwhile.
 */
#include "ManualDrawSession.h"
#include "DrawAudit.h"
#include "DrawEngine.h"
#include "DrawTest.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kBill = QStringLiteral("PRJ00000001");
const QDateTime kEvaluation(QDate(2026, 5, 10), QTime(10, 0));
} // namespace

class ManualDraw : public DrawTest {
protected:
    void economists(std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            s->expert({.id = id, .cls = "经济类"});
    }
    // typeName is passed as given; the session trims it itself, as the specialty test's " 21 "
    // shows.
    std::unique_ptr<ManualDrawSession> session(int classIndex, int count,
                                               const QString& typeName = {}) {
        auto out = std::make_unique<ManualDrawSession>(dm().drawEngine(), kBill, typeName,
                                                       classIndex, count);
        const auto opened = out->openPool();
        EXPECT_TRUE(opened.ok()) << opened.message.toStdString();
        // The label is set after the pool opens; it becomes both the result row's ICNO and
        // DrawLog.demandRow.
        out->setIcnoLabel(QStringLiteral("补抽标签"));
        return out;
    }
    // What the window's batch does, spinning as it goes.
    ManualDrawSession::Reply runBatch(ManualDrawSession& m) {
        // Each round picks the candidate the last spin landed on, then spins kBatchSpins times
        // unless the batch has finished. If the loop stops with the batch unfinished, finishBatch
        // gives the final reply.
        ManualDrawSession::Reply r = m.beginBatch();
        while (!r.finished && m.batchNeedsMore()) {
            r = m.pickNextOfBatch();
            for (int i = 0; !r.finished && i < ManualDrawSession::kBatchSpins; ++i)
                m.spin();
        }
        return r.finished ? r : m.finishBatch();
    }
    void expectVerified() {
        const auto report = DrawAudit::verify(dm().context(), kBill);
        EXPECT_TRUE(report.ok) << report.failure.toStdString();
    }
};

TEST_P(ManualDraw, SinglePicksTakeTheCandidateShownAndWriteTheirRowWithTheAudit) {
    s->project(kBill, kEvaluation);
    economists({"0001", "0002", "0003"});
    // Class index 1 is the economists' class here, as the classText check confirms; 2 is the head
    // count.
    auto m = session(1, 2);
    EXPECT_EQ(m->classText(), "经济类");
    EXPECT_TRUE(m->canStart());
    EXPECT_FALSE(m->canPickSingle());
    EXPECT_FALSE(m->start().finished);
    EXPECT_TRUE(m->canPickSingle() && m->canPickBatch() && !m->canStart());

    // Scripted value 2 puts the spin on the third candidate of 0001, 0002, 0003, which is 0003;
    // its name is masked to the surname and **.
    services.random.script = {2};
    EXPECT_EQ(m->spin(), "专**");
    EXPECT_EQ(dm().qryTypeSeek().current()->expertID, "0003");
    auto r = m->pickSingle();
    EXPECT_FALSE(r.finished);
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    // Once single picks are used, no batch.
    EXPECT_FALSE(m->canPickBatch());
    EXPECT_EQ(m->drawn(), 1);

    QSqlQuery q(dm().ADOCon());
    ASSERT_TRUE(q.exec("select * from ProjectList"));
    ASSERT_TRUE(q.next());
    auto v = [&](const char* column) { return q.value(q.record().indexOf(column)).toString(); };
    EXPECT_EQ(v("billid"), kBill);
    EXPECT_EQ(v("expertID"), "0003");
    EXPECT_EQ(v("expertName"), "专家0003");
    EXPECT_EQ(v("Mobile"), DrawScenario::mobileOf("0003"));
    EXPECT_EQ(v("specialtyClass"), "经济类");
    EXPECT_EQ(v("state"), "待联系");
    EXPECT_EQ(v("ischeck") + v("pf") + v("dialcount"), "111");
    EXPECT_EQ(v("sms") + v("reType") + v("reClass"), "");
    EXPECT_EQ(v("ICNO"), "补抽标签");
    EXPECT_EQ(s->scalar("select randomIndex from DrawLog where outcome = 'picked'").toInt(), 2);
    EXPECT_EQ(s->scalar("select demandRow from DrawLog").toString(), "补抽标签");

    // 0003 has left the pool, so value 1 now selects 0002. That pick reaches the head count of 2,
    // and the session finishes with kDone.
    services.random.script = {1};
    m->spin();
    r = m->pickSingle();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.message, ManualDrawSession::kDone);
    EXPECT_EQ(s->resultIDs(kBill), QStringList({"0003", "0002"}));
    EXPECT_FALSE(m->isSpinning());
    expectVerified();
}

TEST_P(ManualDraw, APickWhoseAuditRowsFailWritesNoResultRow) {
    s->project(kBill, kEvaluation);
    economists({"0001", "0002"});
    auto m = session(1, 1);
    ASSERT_FALSE(m->start().finished);
    m->spin();
    // The audit row's insert fails after the result row was written.
    ASSERT_TRUE(s->execDirect("alter table DrawLog rename to DrawLogGone"));
    const auto r = m->pickSingle();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.message, ManualDrawSession::kDrawError);
    EXPECT_FALSE(r.detail.isEmpty());
    EXPECT_EQ(s->scalar("select COUNT(*) from ProjectList").toInt(), 0);
    EXPECT_EQ(dm().qryTypeSeek().size(), 2);
}

TEST_P(ManualDraw, BatchOverAPoolOfTheHeadCountDrawsEveryone) {
    s->project(kBill, kEvaluation);
    economists({"0001", "0002", "0003"});
    auto m = session(1, 3);
    ASSERT_FALSE(m->start().finished);
    // Value 1 makes the batch take 0002 first. The order of the rest is not fixed, hence the sort
    // before comparing.
    services.random.script = {1};
    m->spin();
    const auto r = runBatch(*m);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.message, ManualDrawSession::kDone);
    QStringList drawn = s->resultIDs(kBill);
    EXPECT_EQ(drawn.first(), "0002");
    drawn.sort();
    EXPECT_EQ(drawn, QStringList({"0001", "0002", "0003"}));
    EXPECT_EQ(m->drawn(), 3);
    EXPECT_FALSE(m->canPickSingle());
    expectVerified();
}

TEST_P(ManualDraw, BatchEndsShortWhenMobileNumbersSharedEmptyThePool) {
    s->project(kBill, kEvaluation);
    economists({"0001", "0002", "0003"});
    // 0002 gets 0001's mobile with a leading blank. Once 0001 is drawn, 0002 is refused and logged
    // as duplicate-mobile. The pool then runs out after two of three, ending in kShortOfExperts.
    ASSERT_TRUE(s->db().exec("update expert set Mobile = ? where expertID = ?",
                             {" " + DrawScenario::mobileOf("0001"), "0002"}));
    auto m = session(1, 3);
    ASSERT_FALSE(m->start().finished);
    m->spin(); // 0001
    const auto r = runBatch(*m);
    EXPECT_EQ(r.message, ManualDrawSession::kShortOfExperts);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(s->resultIDs(kBill), QStringList({"0001", "0003"}));
    EXPECT_EQ(
        s->scalar("select expertID from DrawLog where outcome = 'duplicate-mobile'").toString(),
        "0002");
    expectVerified();
}

// One refusal case: pool is how many 造价类 experts exist, count the head count asked for, and
// message the expected reply.
struct Refusal {
    std::string name;
    int pool;
    int count;
    QString message;
};

class ManualDrawRefusal : public DrawTestOn<std::tuple<DbEngine, Refusal>> {};

TEST_P(ManualDrawRefusal, PoolTooSmallForTheHeadCountDrawsNothing) {
    const Refusal& c = std::get<1>(GetParam());
    s->project(kBill, kEvaluation);
    for (int i = 1; i <= c.pool; ++i)
        s->expert({.id = QStringLiteral("%1").arg(i, 4, 10, QChar('0')), .cls = "造价类"});
    ManualDrawSession m(dm().drawEngine(), kBill, {}, 2, c.count);
    ASSERT_TRUE(m.openPool().ok());
    const auto r = m.start();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(m.canPickSingle() || m.canPickBatch() || m.isSpinning());
    // Once the session is over, a pick is ignored and reports no finish; no row reaches either
    // table.
    EXPECT_FALSE(m.pickSingle().finished); // ignored once over
    EXPECT_EQ(s->scalar("select COUNT(*) from ProjectList").toInt(), 0);
    EXPECT_EQ(s->scalar("select COUNT(*) from DrawLog").toInt(), 0);
}

const std::vector<Refusal> kRefusals{
    {"HeadCount3Pool2", 2, 3, ManualDrawSession::kPoolTooSmall},
    {"EmptyPool", 0, 1, ManualDrawSession::kEmptyPool},
};
PANELPICK_CASES_ON_EVERY_ENGINE(ManualDrawRefusal, kRefusals);

TEST_P(ManualDraw, TechnicalPickKeepsItsSpecialtyForALaterReplacement) {
    // The project's own specialty is 11; the supplementary request is for 21.
    s->project(kBill, kEvaluation, 0, 0, {}, 11);
    s->expert({.id = "0001", .specialties = {21}});
    s->expert({.id = "0002", .specialties = {21}});
    s->expert({.id = "0003", .specialties = {11}});
    // Class index 0 gives 技术类; the typeName " 21 " is trimmed to the reType 21.
    auto m = session(0, 1, " 21 ");
    EXPECT_EQ(m->classText(), "技术类");
    EXPECT_EQ(m->reType(), "21");
    ASSERT_FALSE(m->start().finished);
    // Value 0 takes the pool's first candidate. The replacement call then treats 0001 as the drawn
    // expert.
    services.random.script = {0};
    m->spin();
    ASSERT_TRUE(m->pickSingle().finished);
    EXPECT_EQ(s->resultColumn(kBill, "reType"), QStringList{"21"});
    EXPECT_EQ(s->resultColumn(kBill, "specialtyClass"), QStringList{"技术类"});

    s->setAutoReplacement(true);
    services.random.script = {0};
    // Because the pick stored reType 21, the replacement draws among the 21 experts, leaving only
    // 0002 (asked with bound 1), not 0003 of the project's specialty 11.
    EXPECT_EQ(dm().DrawReplacement(DrawScenario::mobileOf("0001"), kBill),
              DrawScenario::mobileOf("0002"));
    EXPECT_EQ(services.random.asked.back(), 1u) << "only 0002 has specialty 21";
    expectVerified();
}

TEST_P(ManualDraw, ACandidatePutIntoTheResultMeanwhileIsRefusedAndLeavesThePool) {
    s->project(kBill, kEvaluation);
    economists({"0001", "0002"});
    auto m = session(1, 1);
    ASSERT_FALSE(m->start().finished);
    services.random.script = {0};
    m->spin();
    // Another user designates 0001 while this window spins.
    ASSERT_TRUE(dm().drawEngine().emergencyPick(kBill, "0001").ok());
    auto r = m->pickSingle();
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.message, DrawEngine::kAlreadyInResult);
    EXPECT_EQ(m->drawn(), 0);
    // The refused candidate also leaves the pool, so the next spin can only reach 0002.
    EXPECT_EQ(dm().qryTypeSeek().size(), 1);
    m->spin();
    r = m->pickSingle();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(s->resultIDs(kBill), QStringList({"0001", "0002"}));
    expectVerified();
}

// Only the first character is kept, followed by **; an empty name still gives **. A first
// character made of two UTF-16 units is kept whole, not split.
TEST(ManualDrawMask, ShowsTheSurnameOnly) {
    EXPECT_EQ(ManualDrawSession::masked("张三丰"), "张**");
    EXPECT_EQ(ManualDrawSession::masked(""), "**");
    EXPECT_EQ(ManualDrawSession::masked(QString::fromUtf8("\xF0\xA0\x80\x80X")),
              QString::fromUtf8("\xF0\xA0\x80\x80**"));
}

PANELPICK_ON_EVERY_ENGINE(ManualDraw);
