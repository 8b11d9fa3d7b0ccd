// The road of one project, as a user walks it: the wizard registers the
// project and opens its draw window, where the demand and the avoidance are
// set, the panel is drawn, a declined expert is replaced, a supplementary and
// an emergency expert are added, and the panel is redrawn; the audit trail
// verifies every pick afterwards.
#include "DMsys.h"
#include "DrawAudit.h"
#include "DrawTest.h"
#include "FrmBCRS.h"
#include "FrmProjectAddSpeciality.h"
#include "FrmProjectHb.h"
#include "FrmProjectTouch.h"
#include "FrmRandom.h"
#include "FrmSelect.h"
#include "FrmZJRandom.h"
#include "RecordingDesktop.h"
#include "ResultListModel.h"
#include "SqlListModel.h"
#include "TempHome.h"
#include "frmViewALL.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Hands each modal window that opens, in turn, to the next step of a script.
// A step may open further windows, which the following steps then get.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    // Steps are matched in order against the caption of each new modal window. The timer polls
    // every 5 ms because a modal window blocks its opener in a nested event loop, and the timer
    // still fires inside that loop.
    explicit ModalScript(std::deque<std::pair<QString, Step>> steps) : steps_(std::move(steps)) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
        poll_.start();
    }
    // True once every step has been handed a window, so a test can check that all expected windows
    // opened.
    bool finished() const { return steps_.empty(); }
    // Captions of every modal window handed out, in order, including mismatched ones.
    QStringList captions;

private:
    // A modal already seen is skipped: it stays active while its step runs and until it closes,
    // and without the seen list each poll would feed it another step. A script with no steps left
    // ignores new windows, so an inner script created inside an outer step receives them.
    void check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || steps_.empty() || seen_.contains(modal))
            return;
        seen_ << modal;
        // The step is taken off the queue before it runs, so windows it opens go to the following
        // steps.
        auto [caption, step] = std::move(steps_.front());
        steps_.pop_front();
        captions << modal->windowTitle();
        EXPECT_EQ(modal->windowTitle(), caption);
        // On a caption mismatch the step is dropped and a dialog is rejected, so the test records
        // a failure instead of hanging on an unanswered modal.
        if (modal->windowTitle() == caption)
            step(modal);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    std::deque<std::pair<QString, Step>> steps_;
    // A QPointer turns null when its window is deleted, so a later window at the same address is
    // not taken for a seen one.
    QList<QPointer<QWidget>> seen_;
    QTimer poll_;
};

// Casts a handed window to the expected form type, recording a failure and returning null when it
// is another type.
template <class W> W* as(QWidget* w) {
    auto* window = qobject_cast<W*>(w);
    EXPECT_NE(window, nullptr);
    return window;
}

// Linear scan for the first row whose field, as text, equals value; -1 when none does or the model
// is empty.
int rowWith(SqlListModel* model, const QString& field, const QString& value) {
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->record(r).value(field).toString() == value)
            return r;
    return -1;
}

class ProjectRoadTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->db().dm().setCurrentUser("admin");
        // A two-level specialty tree with 101 under 100; the technical experts below carry 101.
        ASSERT_TRUE(s->db().exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                                 "(100, null, '工程'), (101, 100, '土建')"));
        // arg(n, 4, 10, '0') pads to four digits, so n = 1 gives 0001: experts 0001 to 0006 in
        // specialty 101, then 0011 to 0015 in the economic class.
        for (int n = 1; n <= 6; ++n)
            s->expert({.id = QStringLiteral("%1").arg(n, 4, 10, QChar('0')), .specialties = {101}});
        for (int n = 11; n <= 15; ++n)
            s->expert({.id = QStringLiteral("%1").arg(n, 4, 10, QChar('0')), .cls = "经济类"});
        ASSERT_TRUE(s->db().exec("insert into Unit (UnitName) values ('单位0001')"));
        // The code entry is the prefix the wizard's automatic numbering uses, as the bill
        // PRJ00000001 checked later shows.
        s->db().home().write("Config.Ini", "[COMSET]\nAutoBC=1\ncode=PRJ\n");
    }
    // Clicks the button that opens the specialty chooser and answers that modal with the given
    // key; finished() confirms the chooser actually opened.
    void pickSpecialty(QPushButton* button, int key) {
        ModalScript picker({{QStringLiteral("参评专业选择"), [key](QWidget* w) {
                                 auto* select = as<TSelectForm>(w);
                                 ASSERT_TRUE(select->setCurrentKey(key));
                                 select->btnSelectClick();
                             }}});
        button->click();
        EXPECT_TRUE(picker.finished());
    }
    // Demand of three in all: two technical experts from specialty 101 and one economic expert,
    // which is why the first draw yields three.
    void setDemand(QWidget* w) {
        auto* form = as<TFormProjectAddSpeciality>(w);
        form->cbbClass->setCurrentText("技术类");
        pickSpecialty(form->btnSelectSpecialty, 101);
        form->spnCount->setValue(2);
        form->btnAdd->click();
        form->cbbClass->setCurrentText("经济类");
        form->spnCount->setValue(1);
        form->btnAdd->click();
        form->btnExit->click();
    }
    // Avoids the seeded unit and expert 0002, each found by search; the expert row is chosen by id
    // rather than by position.
    void setAvoidance(QWidget* w) {
        auto* form = as<TFormProjectHb>(w);
        form->edtUnitName->setText("单位0001");
        form->btnFindUnit->click();
        form->dbgrdhUnits->selectRow(0);
        form->addAvoidedUnit();
        form->edtExpertName->setText("专家0002");
        form->btnFindExpert->click();
        form->dbgrdhExperts->selectRow(rowWith(form->qryExperts(), "expertID", "0002"));
        form->addAvoidedExpert();
        form->btnExit->click();
    }

    RecordingDesktop desktop;
};

TEST_P(ProjectRoadTest, FromTheWizardToARedrawEveryPickOnTheRecord) {
    QString bill;
    QStringList drawn, supplemented, redrawn;
    // Runs inside the draw window's modal loop, so every action here happens while that window is
    // open; results are read through s->resultIDs after each step.
    auto drawWindow = [&](QWidget* w) {
        auto* form = as<TFormRandom>(w);
        bill = form->billID();
        {
            // Both editors open as modals from btn1 and btn2 in turn, and the script answers them
            // in that order.
            ModalScript editors(
                {{QStringLiteral("项目抽取评标专业设置"), [this](QWidget* d) { setDemand(d); }},
                 {QStringLiteral("回避设置"), [this](QWidget* d) { setAvoidance(d); }}});
            form->btn1->trigger();
            form->btn2->trigger();
            EXPECT_TRUE(editors.finished());
        }
        form->btnFirstRandom->trigger();
        drawn = s->resultIDs(bill);
        // Avoided: 0001 by his unit, 0002 by name; index 0 of each pool.
        EXPECT_EQ(drawn, (QStringList{"0003", "0004", "0011"}));

        // With Yes queued, setting row 0's state to the declined value brings in a replacement,
        // raising the result to four with 0005 last.
        services.prompt.answers = {PromptService::Answer::Yes};
        form->dbgrdhColumns5UpdateData(0, "出差");
        EXPECT_EQ(s->resultIDs(bill).size(), 4);
        EXPECT_EQ(s->resultIDs(bill).last(), "0005");

        {
            // The supplementary path opens two windows in turn: the count request, set to one
            // economic expert, then the manual draw window.
            ModalScript supplementary({{QStringLiteral("请输入补抽人数"),
                                        [](QWidget* d) {
                                            auto* request = as<TFormBCRS>(d);
                                            request->rbEconomic->click();
                                            request->edtCount->setText("1");
                                            request->btnOKClick();
                                        }},
                                       {QStringLiteral("专家随机抽取"), [this](QWidget* d) {
                                            auto* manual = as<TZJRandomForm>(d);
                                            // The spin runs until a pick is chosen: batch at once.
                                            bool clicked = false;
                                            // The hook runs during the manual window's wait;
                                            // std::exchange makes it click batch pick only on its
                                            // first call, and it is cleared afterwards so later
                                            // waits are unaffected.
                                            services.waiter.duringWait = [manual, &clicked](int) {
                                                if (!std::exchange(clicked, true))
                                                    manual->btnBatchPick->click();
                                            };
                                            manual->btnStartPoolClick();
                                            services.waiter.duringWait = nullptr;
                                        }}});
            form->btnBC->trigger();
            EXPECT_TRUE(supplementary.finished());
        }
        supplemented = s->resultIDs(bill);
        ASSERT_EQ(supplemented.size(), 5);
        EXPECT_EQ(supplemented.last(), "0012");

        {
            // The emergency search adds 0014 to the result directly; reject() then closes the
            // search window.
            ModalScript emergency(
                {{QStringLiteral("查看所有符合条件专家,选中专家右键添加到抽取结果"),
                  [](QWidget* d) {
                      auto* search = as<TViesAllForm>(d);
                      search->edttj->setText("0014");
                      search->btnQueryClick();
                      search->dbgrdh->selectRow(0);
                      search->actAddToResultClick();
                      search->reject();
                  }}});
            form->btnZD->trigger();
            EXPECT_TRUE(emergency.finished());
        }
        EXPECT_EQ(s->resultIDs(bill).last(), "0014");
        EXPECT_EQ(form->qryS()->rowCount(), 6);

        // Declining the redraw keeps all six results; accepting it with scripted random values
        // replaces them with a fresh panel of three.
        services.prompt.answers = {PromptService::Answer::No};
        form->btnReRandom->trigger();
        EXPECT_EQ(s->resultIDs(bill).size(), 6);
        services.prompt.answers = {PromptService::Answer::Yes};
        services.random.script = {3, 0, 2};
        form->btnReRandom->trigger();
        redrawn = s->resultIDs(bill);
        EXPECT_EQ(form->qryS()->rowCount(), 3);
        // Closing the draw window returns control to the wizard's click below.
        form->btnClose->trigger();
    };

    // The only outer step is the draw window; it is already consumed when the inner scripts'
    // windows open, so the scripts never compete.
    ModalScript road({{QStringLiteral("抽取专家"), drawWindow}});
    TFormProjectTouch wizard;
    // Auto code numbers the project from the configured prefix; next registers it and opens the
    // draw window, returning only after the lambda has closed that window.
    wizard.btnAutoCode->click();
    wizard.edtProjectName->setText("综合楼工程评标");
    wizard.edtKBDD->setText("开标一室");
    wizard.edtDay->setText("0");
    wizard.btnNext->click();
    EXPECT_TRUE(road.finished());
    EXPECT_EQ(bill, "PRJ00000001");
    EXPECT_EQ(redrawn, (QStringList{"0006", "0003", "0013"}));
    EXPECT_FALSE(wizard.isVisible());

    // The audit re-checks every stored pick for the bill; failure carries the reason when it does
    // not pass.
    const DrawAudit::Report report = DrawAudit::verify(s->db().dm().context(), bill);
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
    // 3 drawn + 1 replacement + 1 supplementary + 1 emergency + 3 redrawn.
    EXPECT_EQ(report.picks, 9);
    // The avoidance was stored: one unit row and expert 0002.
    EXPECT_EQ(s->scalar("select count(*) from projectHbdw where BillID = ?", {bill}).toInt(), 1);
    EXPECT_EQ(s->scalar("select expertID from ProjectHbExpert where BillID = ?", {bill}).toString(),
              "0002");
}

// Instantiates the suite once per engine parameter.
PANELPICK_ON_EVERY_ENGINE(ProjectRoadTest);

} // namespace
