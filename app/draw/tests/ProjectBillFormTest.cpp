/*
 * Drives the project editor form over a database of three projects, one of which already has a
 * two-expert draw result, and checks what each toolbar action does to the form state, the prompts
 * and the stored rows. The fixture seeds the rows, logs in a user with no rights and hands each
 * test a table model sorted by BillID, so a row number picks a project; grant() then switches
 * single rights on. Prompt answers, the clock and report runs go through the fixture's service
 * members, so a test queues answers before triggering an action and reads what was shown
 * afterwards. The last test covers the generic master/detail form TBaseBillForm.
 */
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmBaseBill.h"
#include "FrmExpertEdit.h"
#include "FrmProjectBill.h"
#include "FrmRandom.h"
#include "ModalProbe.h"
#include "RecordEditor.h"
#include "ReportProbe.h"
#include "SqlDateTime.h"
#include "TestServices.h"
#include "UserStore.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Refusal text expected whenever the current user lacks a right; the rights test compares against
// it twice.
const QString kNoRight = QStringLiteral("没有权限对此功能进行操作，请联系管理员！");

// The editor over three projects: P1 with a draw result of two experts
// (evaluation on 2026-05-20 at 10:00), P2 and P3 without one.
class ProjectBillFormTest : public EngineTest {
protected:
    // Returns early when the base fixture skipped or failed, since there is no database to seed
    // then. All three projects start with IsSave 0, so none is archived; P1's evaluation moment
    // takes its date from PBBeginDate and its time of day from PBENDDate, which the printing test
    // relies on.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db->exec(
            "insert into project (BillID, ProJectName, PBBeginDate, PBENDDate, IsSave) "
            "values (?, ?, ?, ?, 0), (?, ?, ?, ?, 0), (?, ?, ?, ?, 0)",
            {"P1", "道路", QDateTime(QDate(2026, 5, 20), QTime(0, 0)),
             QDateTime(QDate(2026, 4, 1), QTime(10, 0)), "P2", "桥梁",
             QDateTime(QDate(2026, 5, 21), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(9, 0)),
             "P3", "绿化", QDateTime(QDate(2026, 5, 22), QTime(0, 0)),
             QDateTime(QDate(2026, 4, 1), QTime(9, 0))}));
        // Only P1 gets result rows, so P2 and P3 show an empty grid. Both rows start in the same
        // state, which the unsaved-detail test restores before each case.
        ASSERT_TRUE(
            db->exec("insert into ProjectList (billid, expertID, expertName, TEL, Mobile, "
                     "state) values ('P1', '0001', '张三', '0571', '13900000001', '待联系'), "
                     "('P1', '0002', '李四', '0572', '13900000002', '待联系')"));
        // Only expert 0001 is in the expert table; the double-click check opens that expert.
        ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, enabled) values "
                             "('0001', '张三', ?)",
                             {true}));
        // A demand row for P2, so the delete test can check that it goes with the project.
        ASSERT_TRUE(db->exec("insert into ProjectSpeciality (billID, num) values ('P2', 1)"));
        QString error;
        // The clerk is created without rights and made the current user, so every right-gated
        // action is refused until grant() sets a column.
        ASSERT_TRUE(UserStore(db->dm().context()).add("clerk", "pw", &error)) << qPrintable(error);
        db->dm().setCurrentUser("clerk");
    }
    // Rows come back sorted by BillID, so the row number given to the form's constructor selects
    // P1, P2 or P3 as 0, 1 or 2. A failed select only records a failure and still returns the
    // model.
    BoundTableModel* projects() {
        auto* model = new BoundTableModel(nullptr, db->dm().ADOCon());
        model->setTable("project");
        model->setSort(model->fieldIndex("BillID"), Qt::AscendingOrder);
        EXPECT_TRUE(model->select());
        return model;
    }
    // The right name is pasted into the SQL as a column of UserName, so it must be an existing
    // column name such as chkShow.
    void grant(const QString& right) {
        ASSERT_TRUE(
            db->exec("update UserName set " + right + " = ? where UserName = ?", {true, "clerk"}));
    }
    int count(const QString& sql) { return db->scalar(sql).toInt(); }
    // True when the detail grid shows the column that detailColumn maps the field name to.
    static bool shown(TProjectBillForm& form, const char* field) {
        return !form.dbgrdhDetail->isColumnHidden(form.detailColumn(field));
    }

    TestServices services;
    // Binds to a member of services, so it must stay declared after services: members are built in
    // declaration order.
    ScriptedPrompt& prompt = services.prompt;
    // Collects report runs; the printing test counts and clears them.
    ReportProbe reports;
};

TEST_P(ProjectBillFormTest, ShowsTheChosenProjectWithItsResultBelow) {
    // The form opens on the model row given as third argument, here P2, which has no result rows;
    // stepping back to P1 must reload the grid with its two rows.
    TProjectBillForm form(nullptr, projects(), 1);
    EXPECT_EQ(form.windowTitle(), "项目管理");
    EXPECT_FALSE(form.btnAdd->isVisible());
    EXPECT_EQ(form.pgcMain->currentWidget(), form.tsBase);
    EXPECT_EQ(form.edtBillID->text(), "P2");
    EXPECT_EQ(form.detail()->rowCount(), 0);
    form.btnPrior->trigger();
    EXPECT_EQ(form.edtBillID->text(), "P1");
    EXPECT_EQ(form.detail()->rowCount(), 2);
    // Mobile only, at first.
    EXPECT_FALSE(shown(form, "expertName"));
    EXPECT_FALSE(shown(form, "TEL"));
    EXPECT_TRUE(shown(form, "Mobile"));
    EXPECT_FALSE(shown(form, "id"));
}

TEST_P(ProjectBillFormTest, AProjectWithAResultIsNeitherChangedNorDeleted) {
    TProjectBillForm form(nullptr, projects(), 0);
    struct Refusal {
        QAction* button;
        const char* message;
    };
    // Each refused action must show exactly one notice and leave the form in Browse; the prompt
    // log is cleared per button so the count is per action.
    for (const Refusal& r : {Refusal{form.btnEdit, "已有抽取数据,不能进行项目的修改!"},
                             Refusal{form.btnDelete, "已有抽取数据,不能进行项目的删除!"}}) {
        prompt.shown.clear();
        r.button->trigger();
        ASSERT_EQ(prompt.shown.size(), 1) << r.message;
        EXPECT_EQ(prompt.shown[0].text, r.message);
        EXPECT_EQ(prompt.shown[0].title, "提示");
        EXPECT_EQ(form.state(), RecordState::Browse);
    }
    EXPECT_EQ(count("select count(*) from project where BillID = 'P1'"), 1);

    // Without a result: deleted after the question, with its demand rows.
    form.btnNext->trigger();
    ASSERT_EQ(form.edtBillID->text(), "P2");
    prompt.shown.clear();
    // The first delete, answered No, must keep P2; the second, answered Yes, removes it.
    prompt.answers = {PromptService::Answer::No};
    form.btnDelete->trigger();
    EXPECT_EQ(prompt.last(), "你确认要删除这条信息吗？选择是彻底删除，选择否不删除。");
    EXPECT_EQ(count("select count(*) from project where BillID = 'P2'"), 1);
    prompt.answers = {PromptService::Answer::Yes};
    form.btnDelete->trigger();
    // Deletion also takes P2's demand row from ProjectSpeciality.
    EXPECT_EQ(count("select count(*) from project where BillID = 'P2'"), 0);
    EXPECT_EQ(count("select count(*) from ProjectSpeciality where billID = 'P2'"), 0);
    // The list shrinks to two rows and the form moves off the deleted record.
    EXPECT_EQ(form.qry()->rowCount(), 2);
    EXPECT_FALSE(form.edtBillID->text() == "P2");
}

TEST_P(ProjectBillFormTest, SavingNeedsANameAndTakesAChangedNumberAndTime) {
    // Starts on P3, which has no result, so editing is allowed.
    TProjectBillForm form(nullptr, projects(), 2);
    form.btnEdit->trigger();
    ASSERT_EQ(form.state(), RecordState::Edit);
    form.edtProJectName->clear();
    // The memo tab is made current so the check can show that a failed validation brings back the
    // base tab, where the name field is.
    form.pgcMain->setCurrentWidget(form.tsMemo);
    // Saving with an empty name is refused with a notice and the form stays in Edit.
    form.btnSave->trigger();
    EXPECT_EQ(prompt.last(), "项目名不能为空，请输入！!");
    EXPECT_EQ(form.state(), RecordState::Edit);
    EXPECT_EQ(form.pgcMain->currentWidget(), form.tsBase);

    form.edtProJectName->setText("绿化二期");
    // A number that another project uses elsewhere is not checked here.
    form.edtBillID->setText("P9");
    // Only the time of day of PBENDDate changes; the stored value goes through SqlDateTime::parse
    // before its time is compared.
    form.dtpPBENDDate->setTime(QTime(14, 30));
    form.btnSave->trigger();
    // The row is then found under the changed BillID, so the save writes the edited number as well
    // as the name.
    EXPECT_EQ(form.state(), RecordState::Browse);
    EXPECT_EQ(db->scalar("select ProJectName from project where BillID = 'P9'").toString(),
              "绿化二期");
    EXPECT_EQ(
        SqlDateTime::parse(db->scalar("select PBENDDate from project where BillID = 'P9'")).time(),
        QTime(14, 30));
}

TEST_P(ProjectBillFormTest, ArchivingLocksAtOnceAndRefusesDrawing) {
    TProjectBillForm form(nullptr, projects(), 1);
    // Archiving asks first: No leaves IsSave at 0 and the record editable.
    prompt.answers = {PromptService::Answer::No};
    form.btnArchive->trigger();
    EXPECT_EQ(prompt.shown.last().title, "归档提示");
    EXPECT_EQ(count("select IsSave from project where BillID = 'P2'"), 0);
    EXPECT_TRUE(form.btnEdit->isEnabled());

    // Yes sets IsSave to 1 and locks the current record at once.
    prompt.answers = {PromptService::Answer::Yes};
    form.btnArchive->trigger();
    EXPECT_EQ(prompt.shown.last().text,
              "项目归档后，无法再对专家进行抽取、补抽、通知等操作，确认归档吗");
    EXPECT_EQ(count("select IsSave from project where BillID = 'P2'"), 1);
    // Locked now, not only after moving on.
    EXPECT_EQ(form.edtBillID->text(), "P2");
    for (QAction* a : {form.btnEdit, form.btnDelete, form.btnArchive, form.btnDraw})
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->text());
    EXPECT_FALSE(form.pnlTop->isEnabled());
    EXPECT_FALSE(form.dbgrdhDetail->isEnabled());

    prompt.shown.clear();
    // btnDrawClick is called directly because a disabled QAction does not fire; the click still
    // refuses, and captionOpenedBy returns an empty caption since no window opens.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnDrawClick(); }), "");
    EXPECT_EQ(prompt.last(), "此项目已归档，无法再进行抽取！");

    // Another project is not archived: unlocked again.
    form.btnNext->trigger();
    EXPECT_EQ(form.edtBillID->text(), "P3");
    EXPECT_TRUE(form.btnEdit->isEnabled());
    EXPECT_TRUE(form.btnDraw->isEnabled());
    EXPECT_TRUE(form.pnlTop->isEnabled());
    // Going back to the archived P2 locks the draw action again, so the lock follows the current
    // record.
    form.btnPrior->trigger();
    EXPECT_FALSE(form.btnDraw->isEnabled());
}

TEST_P(ProjectBillFormTest, DrawOpensTheDrawWindowAndShowsItsResultAfterwards) {
    // Starting on P3, the draw window must be a TFormRandom for P3. While it is open the callback
    // adds a result row for P3, so the single grid row afterwards shows that the form reloads its
    // result once the window closes.
    TProjectBillForm form(nullptr, projects(), 2);
    QString drawnFor;
    const QString caption = ModalProbe::captionOpenedBy([&] { form.btnDraw->trigger(); },
                                                        [&](QWidget* w) {
                                                            auto* draw =
                                                                qobject_cast<TFormRandom*>(w);
                                                            ASSERT_NE(draw, nullptr);
                                                            drawnFor = draw->billID();
                                                            db->exec("insert into ProjectList "
                                                                     "(billid, expertID) values "
                                                                     "('P3', '0009')");
                                                        });
    EXPECT_EQ(caption, "抽取专家");
    EXPECT_EQ(drawnFor, "P3");
    EXPECT_EQ(form.detail()->rowCount(), 1);
}

// One clock setting for the printing gate: name labels failures, refused says whether printing
// must be turned away.
struct GateCase {
    const char* name;
    QTime now;
    bool refused;
};

TEST_P(ProjectBillFormTest, PrintingOpensTwoHoursBeforeTheEvaluation) {
    TProjectBillForm form(nullptr, projects(), 0); // 2026-05-20 10:00
    // P1 is evaluated at 10:00, so 08:00:00 is exactly two hours before and still refused, while
    // 08:00:01 is inside the window; print and sign follow the same gate.
    for (const GateCase& c : {GateCase{"two hours before", QTime(8, 0, 0), true},
                              GateCase{"a second later", QTime(8, 0, 1), false}}) {
        // The clock service answers with this time, so the gate sees the case's moment on the
        // evaluation day.
        services.clock.at = QDateTime(QDate(2026, 5, 20), c.now);
        for (QAction* button : {form.btnPrint, form.btnSign}) {
            prompt.shown.clear();
            // Yes is queued for each press: a refused press shows only the notice, an allowed one
            // asks first and, on Yes, runs exactly one report.
            prompt.answers = {PromptService::Answer::Yes};
            button->trigger();
            ASSERT_FALSE(prompt.shown.isEmpty()) << c.name;
            if (c.refused) {
                EXPECT_EQ(prompt.texts(), QStringList{"时间未到，不能打印"}) << c.name;
            } else {
                EXPECT_EQ(prompt.shown[0].title, "保存提示") << c.name;
                EXPECT_TRUE(prompt.shown[0].text.startsWith("选择是打印状态为")) << c.name;
                EXPECT_EQ(reports.runs.size(), 1) << c.name;
                // Cleared so the next button's count starts at zero.
                reports.runs.clear();
            }
        }
    }
    // Cancel in the question prints nothing.
    prompt.shown.clear();
    // The clock is still inside the window here, so Cancel to the question ends the action after
    // that single prompt.
    prompt.answers = {PromptService::Answer::Cancel};
    form.btnPrint->trigger();
    EXPECT_EQ(prompt.shown.size(), 1);
}

TEST_P(ProjectBillFormTest, DetailsAndTheExpertNeedTheRight) {
    TProjectBillForm form(nullptr, projects(), 0);
    // Without chkShow the toggle refuses and keeps its label; opening an expert directly is
    // refused as well and opens no window.
    form.btnShow->click();
    EXPECT_EQ(prompt.last(), kNoRight);
    EXPECT_EQ(form.btnShow->text(), "显示详细信息");
    prompt.shown.clear();
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.openExpert(0); }), "");
    EXPECT_EQ(prompt.last(), kNoRight);

    // Once the right is granted, the toggle shows the name, phone and mobile columns and flips its
    // label.
    grant("chkShow");
    form.btnShow->click();
    EXPECT_EQ(form.btnShow->text(), "隐藏详细信息");
    for (const char* field : {"expertName", "TEL", "Mobile"})
        EXPECT_TRUE(shown(form, field)) << field;
    // Shown columns stay shown on the next record.
    form.btnNext->trigger();
    form.btnPrior->trigger();
    EXPECT_TRUE(shown(form, "expertName"));
    // A second click hides the three columns again and restores the label.
    form.btnShow->click();
    EXPECT_EQ(form.btnShow->text(), "显示详细信息");
    for (const char* field : {"expertName", "TEL", "Mobile"})
        EXPECT_FALSE(shown(form, field)) << field;

    // After the grant, double-clicking the first result row opens the expert form on 0001 in mode
    // 2 with edit and delete disabled; the callback reads these while that window is open.
    bool locked = false;
    QString number;
    const QModelIndex first = form.detail()->index(0, form.detailColumn("expertID"));
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { emit form.dbgrdhDetail->doubleClicked(first); },
                                          [&](QWidget* w) {
                                              auto* expert = qobject_cast<TExpertEditForm*>(w);
                                              ASSERT_NE(expert, nullptr);
                                              EXPECT_EQ(expert->mode(), 2);
                                              number = expert->currentNumber();
                                              locked = !expert->btnEdit->isEnabled() &&
                                                       !expert->btnDelete->isEnabled();
                                          }),
              "专家资料编辑");
    EXPECT_EQ(number, "0001");
    EXPECT_TRUE(locked);
}

TEST_P(ProjectBillFormTest, ResultRowsChangeAtOnceAndThePopUpRemovesOne) {
    TProjectBillForm form(nullptr, projects(), 0);
    // The state column is the one used below to change and select rows.
    const int state = form.detailColumn("state");
    // Only the state, the drawn specialty and the employer are typed in.
    for (const char* field : {"expertID", "Mobile", "specialtyClass"})
        EXPECT_EQ(form.dbgrdhDetail
                      ->itemDelegateForIndex(form.detail()->index(0, form.detailColumn(field)))
                      ->createEditor(form.dbgrdhDetail, {}, form.detail()->index(0, 0)),
                  nullptr)
            << field;
    // Setting the state writes through at once: the model is not left dirty and the table already
    // holds the new value.
    ASSERT_TRUE(form.detail()->setData(form.detail()->index(0, state), "同意参加评标"));
    EXPECT_FALSE(form.detail()->isDirty());
    EXPECT_EQ(count("select count(*) from ProjectList where state = '同意参加评标'"), 1);

    // Row 1 is made current so the pop-up acts on it; its expert id is read first so the table can
    // be checked afterwards.
    form.dbgrdhDetail->setCurrentIndex(form.detail()->index(1, state));
    const QString removed =
        form.detail()->index(1, form.detailColumn("expertID")).data().toString();
    // The pop-up removal asks nothing and deletes both the grid row and the stored row.
    form.mniDeleteExpert->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(form.detail()->rowCount(), 1);
    EXPECT_EQ(count("select count(*) from ProjectList where expertID = '" + removed + "'"), 0);
}

// The base master/detail window, whose detail rows are kept until written.
TEST_P(ProjectBillFormTest, UnsavedDetailRowsAreAskedAboutBeforeMovingOrClosing) {
    // One answer to the unsaved-detail question: moves says whether the master row advances,
    // stored is the state expected for expert 0001 afterwards.
    struct Case {
        const char* name;
        PromptService::Answer answer;
        bool moves;
        const char* stored;
    };
    for (const Case& c : {Case{"cancel stays", PromptService::Answer::Cancel, false, "待联系"},
                          Case{"no drops the change", PromptService::Answer::No, true, "待联系"},
                          Case{"yes writes it", PromptService::Answer::Yes, true, "出差"}}) {
        // Resets every result state so each case starts from the same stored value, since the Yes
        // case writes its change.
        ASSERT_TRUE(db->exec("update ProjectList set state = '待联系'"));
        // A plain TBaseBillForm over project, with ProjectList as detail joined from BillID to
        // billid.
        TBaseBillForm form(nullptr, projects(), "BillID", "ProjectList", "billid");
        form.editor()->setCurrentRow(0);
        ASSERT_EQ(form.detail()->rowCount(), 2) << c.name;
        // Changes expert 0001's state in the model only; unlike the project editor, this form
        // keeps it pending.
        form.detail()->setData(form.detail()->index(0, form.detailColumn("state")), "出差");
        prompt.shown.clear();
        prompt.answers = {c.answer};
        // Moving to the next record must ask exactly once, whatever the answer.
        form.btnNext->trigger();
        ASSERT_EQ(prompt.shown.size(), 1) << c.name;
        EXPECT_EQ(prompt.shown[0].text, "明细表数据未保存？是否保存数据?");
        EXPECT_EQ(prompt.shown[0].title, "保存提示");
        EXPECT_EQ(form.editor()->currentRow(), c.moves ? 1 : 0) << c.name;
        EXPECT_EQ(db->scalar("select state from ProjectList where expertID = '0001'").toString(),
                  c.stored)
            << c.name;
    }
    // Closing asks the same; Cancel keeps the window.
    TBaseBillForm form(nullptr, projects(), "BillID", "ProjectList", "billid");
    form.editor()->setCurrentRow(0);
    form.show();
    form.detail()->setData(form.detail()->index(0, form.detailColumn("state")), "没时间");
    // Saving the master record keeps the detail change pending.
    ASSERT_TRUE(form.editor()->edit());
    ASSERT_TRUE(form.editor()->post());
    EXPECT_TRUE(form.detail()->isDirty());
    prompt.answers = {PromptService::Answer::Cancel};
    prompt.shown.clear();
    // Exit answered Cancel keeps the window open; the next exit, answered No, closes it without
    // writing.
    form.btnExit->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{"明细表数据未保存？是否保存数据?"});
    EXPECT_TRUE(form.isVisible());
    prompt.answers = {PromptService::Answer::No};
    form.btnExit->trigger();
    EXPECT_FALSE(form.isVisible());
}

// Instantiates the parameterized suite through the project's macro, so each TEST_P runs once per
// engine parameter.
PANELPICK_ON_EVERY_ENGINE(ProjectBillFormTest);

} // namespace
