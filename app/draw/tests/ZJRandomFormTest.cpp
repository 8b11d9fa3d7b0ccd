/*
 * Tests for TZJRandomForm, the manual draw window. It spins through the candidates, showing each
 * with a masked name, and records a pick when a button is clicked. services.random.script fixes
 * which candidate each spin step lands on. services.waiter replaces every spin delay and calls
 * duringWait after each wait is counted, so tests click buttons at chosen steps while the whole
 * draw runs inside btnStartPool's click. As the refusal cases show, the form is built with a bill
 * number, a class index and a head count. Results are checked in the result table and verified
 * with DrawAudit.
 */
#include "DrawAudit.h"
#include "DrawTest.h"
#include "FrmZJRandom.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QString kBill = QStringLiteral("PRJ00000001");
const QDateTime kEvaluation(QDate(2026, 5, 10), QTime(10, 0));
} // namespace

class ZJRandomForm : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->project(kBill, kEvaluation);
        // Three 经济类 experts with specialty 21, renamed so that the masked names can be told apart.
        const std::pair<const char*, const char*> experts[] = {
            {"0001", "赵一"}, {"0002", "钱二"}, {"0003", "孙三"}};
        for (const auto& [id, name] : experts) {
            s->expert({.id = id, .cls = "经济类", .specialties = {21}});
            ASSERT_TRUE(
                s->db().exec("update expert set expertName = ? where expertID = ?", {name, id}));
        }
    }
    void expectVerified() {
        const auto report = DrawAudit::verify(dm().context(), kBill);
        EXPECT_TRUE(report.ok) << report.failure.toStdString();
    }
    // Inside duringWait it already counts the current wait, so the first call sees 1.
    int waitsSoFar() const { return static_cast<int>(services.waiter.waits.size()); }
};

// Head count 2 in class index 1.
TEST_P(ZJRandomForm, EachSingleClickTakesTheCandidateShownAtThatMoment) {
    TZJRandomForm form(nullptr, "", 1, 2, kBill);
    form.setIcnoLabel("经济类补抽");
    EXPECT_EQ(form.windowTitle(), "专家随机抽取");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form.btnStartPool->isEnabled());
    EXPECT_FALSE(form.btnSinglePick->isEnabled());
    EXPECT_FALSE(form.btnBatchPick->isEnabled());

    // Spin steps 1-3 land on 0001, 0002, 0003; steps 4-5 on 钱二, 赵一.
    services.random.script = {0, 1, 2, 1, 0};
    QStringList shownAtClicks;
    services.waiter.duringWait = [&](int ms) {
        EXPECT_EQ(ms, ManualDrawSession::kSpinStepMs);
        // During the first wait the start button is disabled and both pick buttons are enabled.
        if (waitsSoFar() == 1) {
            EXPECT_FALSE(form.btnStartPool->isEnabled());
            EXPECT_TRUE(form.btnSinglePick->isEnabled() && form.btnBatchPick->isEnabled());
        }
        // The single pick at wait 3 takes 0003, then the one at wait 5 takes 0001; the box shows
        // the surname followed by "**", e.g. 孙**.
        if (waitsSoFar() == 3 || waitsSoFar() == 5) {
            shownAtClicks << form.edtExpert->text();
            form.btnSinglePick->click();
            // After a single pick, the batch button is disabled.
            EXPECT_FALSE(form.btnBatchPick->isEnabled());
        }
        // A guard so that a spin that never stops ends the test instead of hanging.
        if (waitsSoFar() > 50) {
            ADD_FAILURE() << "the spin did not stop";
            form.reject();
        }
    };
    form.btnStartPool->click();
    EXPECT_EQ(shownAtClicks, QStringList({"孙**", "赵**"}));
    EXPECT_EQ(s->resultIDs(kBill), QStringList({"0003", "0001"}));
    EXPECT_EQ(s->resultColumn(kBill, "ICNO"), QStringList({"经济类补抽", "经济类补抽"}));
    EXPECT_EQ(s->resultColumn(kBill, "specialtyClass"), QStringList({"经济类", "经济类"}));
    // The second pick fills the head count, which ends the draw with the completion message.
    EXPECT_EQ(services.prompt.texts(), QStringList{"抽取完成，将退出抽取界面！"});
    EXPECT_EQ(services.prompt.shown.last().title, "提示");
    EXPECT_TRUE(form.isFinished());
    expectVerified();
}

TEST_P(ZJRandomForm, BatchDrawsAPoolOfTheHeadCountWhole) {
    // Head count 3 over the three candidates, so a batch takes all of them.
    TZJRandomForm form(nullptr, "", 1, 3, kBill);
    services.waiter.duringWait = [&](int) {
        // The batch starts at wait 2; afterwards single picking stays disabled.
        if (waitsSoFar() == 2) {
            form.btnBatchPick->click();
            return;
        }
        if (waitsSoFar() > 2) {
            EXPECT_FALSE(form.btnSinglePick->isEnabled());
        }
        if (waitsSoFar() > 1000) {
            ADD_FAILURE() << "the batch did not stop";
            form.reject();
        }
    };
    form.btnStartPool->click();
    QStringList drawn = s->resultIDs(kBill);
    drawn.sort();
    EXPECT_EQ(drawn, QStringList({"0001", "0002", "0003"}));
    // Two steps before the click, the batch's spins after each of its picks.
    EXPECT_EQ(waitsSoFar(), 2 + 3 * ManualDrawSession::kBatchSpins);
    EXPECT_EQ(services.prompt.texts(), QStringList{"抽取完成，将退出抽取界面！"});
    EXPECT_TRUE(form.isFinished());
    expectVerified();
}

TEST_P(ZJRandomForm, TechnicalRequestWritesItsSpecialtyNumber) {
    // Specialty "21" with class index 0: the row is written as 技术类, with reType 21.
    TZJRandomForm form(nullptr, "21", 0, 1, kBill);
    form.setIcnoLabel("工程/信息");
    services.waiter.duringWait = [&](int) {
        if (waitsSoFar() == 1)
            form.btnSinglePick->click();
    };
    form.btnStartPool->click();
    EXPECT_EQ(s->resultColumn(kBill, "specialtyClass"), QStringList{"技术类"});
    EXPECT_EQ(s->resultColumn(kBill, "reType"), QStringList{"21"});
    EXPECT_EQ(s->resultColumn(kBill, "ICNO"), QStringList{"工程/信息"});
}

TEST_P(ZJRandomForm, APickThatCannotBeRecordedClosesWithTheReason) {
    TZJRandomForm form(nullptr, "", 1, 1, kBill);
    services.waiter.duringWait = [&](int) {
        if (waitsSoFar() != 1)
            return;
        // Renaming DrawLog makes recording the pick fail.
        ASSERT_TRUE(s->execDirect("alter table DrawLog rename to DrawLogGone"));
        form.btnSinglePick->click();
    };
    form.btnStartPool->click();
    // First the database's reason, then the prompt to reopen the draw.
    ASSERT_EQ(services.prompt.shown.size(), 2);
    EXPECT_FALSE(services.prompt.shown[0].text.isEmpty()); // the database's reason
    EXPECT_EQ(services.prompt.shown[1].text, "抽取错误，请重新打开进行抽取");
    EXPECT_TRUE(form.isFinished());
    // No further spin follows the failed pick, and nothing is written to ProjectList.
    EXPECT_EQ(waitsSoFar(), 1);
    EXPECT_EQ(s->scalar("select COUNT(*) from ProjectList").toInt(), 0);
}

struct StartRefusal {
    std::string name;
    int classIndex;
    int count;
    QString message;
};

// Parameterised by engine and by one refusal case.
class ZJRandomFormRefusal : public DrawTestOn<std::tuple<DbEngine, StartRefusal>> {};

TEST_P(ZJRandomFormRefusal, StartClosesWithoutDrawing) {
    const StartRefusal& c = std::get<1>(GetParam());
    s->project(kBill, kEvaluation);
    // Two 经济类 candidates: enough for neither a head count of 3 nor another class.
    s->expert({.id = "0001", .cls = "经济类"});
    s->expert({.id = "0002", .cls = "经济类"});
    TZJRandomForm form(nullptr, "", c.classIndex, c.count, kBill);
    form.btnStartPool->click();
    EXPECT_EQ(services.prompt.texts(), QStringList{c.message});
    EXPECT_TRUE(form.isFinished());
    // The refusal comes before any spin and writes no row.
    EXPECT_TRUE(services.waiter.waits.empty());
    EXPECT_EQ(s->scalar("select COUNT(*) from ProjectList").toInt(), 0);
}

// Head count 3 over a pool of two gives the too-few message; class index 2 has no candidates at
// all.
const std::vector<StartRefusal> kStartRefusals{
    {"HeadCount3Pool2", 1, 3, "符合条件专家数小于预计抽取人数！"},
    {"NoCandidateOfTheClass", 2, 1, "符合条件专家数为0，不能抽取！"},
};
PANELPICK_CASES_ON_EVERY_ENGINE(ZJRandomFormRefusal, kStartRefusals);

TEST_P(ZJRandomForm, NeitherEscapeNorTheWindowSystemClosesIt) {
    TZJRandomForm form(nullptr, "", 1, 1, kBill);
    form.show();
    // Escape neither finishes nor hides the window.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isFinished());
    EXPECT_TRUE(form.isVisible());
    form.reject(); // its opener still can
    EXPECT_TRUE(form.isFinished());
}

PANELPICK_ON_EVERY_ENGINE(ZJRandomForm);
