/*
 * Drives the agency draw dialog on each engine with a scripted random source, a wait hook and a
 * prompt recorder from the test services. A draw needs a category first. Start then spins through
 * that category's agencies until Pick stops it, and only Exit hands the pick back as result(). A
 * pick is logged to DrawLog and audited, and a pick that cannot be logged leaves no result and
 * lets the draw start again.
 */
#include "DrawAudit.h"
#include "DrawTest.h"
#include "FrmDLRandom.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
const QString kBill = QStringLiteral("PRJ00000001");
} // namespace

class DLRandomForm : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The three type columns place 政府采购 in the first, second and third column for A, B and C,
        // so the category must match on any of them; D never matches it.
        ASSERT_TRUE(s->db().exec("insert into DL (DLName, dltype, dltype2, dltype3) values "
                                 "('A代理', '政府采购', null, null), "
                                 "('B代理', '药品招标', '政府采购', null), "
                                 "('C代理', '药品招标', null, '政府采购'), "
                                 "('D代理', '工程建设项目', null, null)"));
    }
    void choose(TDLRandomForm& form, const QString& category) {
        form.cbbPrjType->setCurrentIndex(form.cbbPrjType->findText(category));
    }
    // Counts the waits the spin has made so far, so the hook can act on a given turn.
    int waitsSoFar() const { return static_cast<int>(services.waiter.waits.size()); }
};

TEST_P(DLRandomForm, SpinsOverTheCategoryAndTheAgencyShownAtTheClickIsTheResult) {
    TDLRandomForm form(nullptr, kBill);
    EXPECT_EQ(form.windowTitle(), "代理机构抽取");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    QStringList categories;
    for (int i = 0; i < form.cbbPrjType->count(); ++i)
        categories << form.cbbPrjType->itemText(i);
    EXPECT_EQ(categories, QStringList({"中央投资项目", "工程建设项目", "机电产品国际招标",
                                       "政府采购", "药品招标", "科技项目招标", "资产处置拍卖"}));
    EXPECT_FALSE(form.btnPick->isEnabled());
    EXPECT_FALSE(form.btnExit->isEnabled());
    EXPECT_TRUE(form.btnPrint->isHidden());
    EXPECT_TRUE(form.lstAgency->isHidden());

    form.btnStart->click();
    EXPECT_EQ(services.prompt.texts(), QStringList{"请先选择项目类别!"});
    EXPECT_EQ(services.prompt.shown.last().title, "提示");

    choose(form, "政府采购");
    EXPECT_EQ(form.lstAgency->count(), 3);
    // With the list holding A, B and C, the test expects the third wait to show B代理, the agency at
    // the third scripted value, 1.
    services.random.script = {0, 2, 1};
    QString shownAtClick;
    // Runs inside each wait of the spin, which is where the test can inspect the form mid-spin and
    // press Pick. The guard past 50 waits rejects the dialog, so a spin that never stops cannot
    // hang the test.
    services.waiter.duringWait = [&](int ms) {
        EXPECT_EQ(ms, 10);
        if (waitsSoFar() == 1) {
            EXPECT_FALSE(form.btnStart->isEnabled());
            EXPECT_TRUE(form.btnPick->isEnabled());
        }
        if (waitsSoFar() == 3) {
            shownAtClick = form.edtAgency->text();
            form.btnPick->click();
        }
        if (waitsSoFar() > 50) {
            ADD_FAILURE() << "the spin did not stop";
            form.reject();
        }
    };
    form.btnStart->click();
    EXPECT_EQ(waitsSoFar(), 3);
    EXPECT_EQ(shownAtClick, "B代理");
    EXPECT_EQ(form.edtAgency->text(), "B代理");
    EXPECT_TRUE(form.btnExit->isEnabled());
    EXPECT_FALSE(form.lstAgency->isEnabled());
    EXPECT_EQ(form.result(), "") << "handed over only through 退出";
    form.btnExit->click();
    EXPECT_EQ(form.result(), "B代理");

    // The pick is logged under the bill, and the audit must accept the bill with exactly one
    // agency draw.
    EXPECT_EQ(s->scalar("select note from DrawLog").toString(), "B代理");
    const auto report = DrawAudit::verify(dm().context(), kBill);
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
    EXPECT_EQ(report.agencyDraws, 1);
}

TEST_P(DLRandomForm, ACategoryWithoutAgenciesSaysSoAndDrawsAnEmptyBox) {
    // With an empty bill and no agencies in 资产处置拍卖, the spin shows an empty box, asks the random
    // source nothing and logs nothing.
    TDLRandomForm form(nullptr, "");
    choose(form, "资产处置拍卖");
    EXPECT_EQ(services.prompt.texts(), QStringList{"该类别下没有对应的代理机构，请重新选择"});
    services.waiter.duringWait = [&](int) {
        EXPECT_EQ(form.edtAgency->text(), "");
        form.btnPick->click();
    };
    form.btnStart->click();
    form.btnExit->click();
    EXPECT_EQ(form.result(), "");
    EXPECT_TRUE(services.random.asked.empty());
    EXPECT_EQ(s->scalar("select COUNT(*) from DrawLog").toInt(), 0);
}

TEST_P(DLRandomForm, APickThatCannotBeRecordedIsNoResult) {
    TDLRandomForm form(nullptr, kBill);
    choose(form, "政府采购");
    // Renaming the log table makes recording fail. The pick must then be discarded with a prompt,
    // and the form must return to its state before the spin.
    ASSERT_TRUE(s->execDirect("alter table DrawLog rename to DrawLogGone"));
    services.waiter.duringWait = [&](int) { form.btnPick->click(); };
    form.btnStart->click();
    EXPECT_FALSE(services.prompt.last().isEmpty());
    EXPECT_EQ(form.edtAgency->text(), "");
    EXPECT_FALSE(form.btnExit->isEnabled());
    EXPECT_TRUE(form.btnStart->isEnabled()) << "the draw may be started again";
    EXPECT_EQ(form.session().result(), "");
}

TEST_P(DLRandomForm, OnlyExitClosesIt) {
    TDLRandomForm form(nullptr, kBill);
    form.show();
    // Escape must not close the dialog, in line with the missing close button checked in the first
    // test.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

PANELPICK_ON_EVERY_ENGINE(DLRandomForm);
