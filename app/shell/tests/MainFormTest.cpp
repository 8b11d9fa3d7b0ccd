/*
 * Tests the management console on each database engine through a user "clerk" who is added in
 * SetUp before any right is granted. A table pairs each tool-bar or menu action with the right it
 * needs and the caption of the window it opens. ModalProbe reports the caption of the modal window
 * an action opens, and ScriptedPrompt records each message and answers questions from its list.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmMain.h"
#include "ModalProbe.h"
#include "RecordingDesktop.h"
#include "ScriptedPrompt.h"
#include "UserStore.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

const QString kRefused = QStringLiteral("没有权限对此功能进行操作，请联系管理员！");

struct Entry {
    const char* name;
    // Pointer to the QAction member, applied to a form as form.*action.
    QAction* TMainForm::*action;
    const char* right;   // nullptr: none
    const char* caption; // the window it opens
};

// Entries with a null right open without one. The tool-bar and menu entries for the same window
// share its caption.
const QList<Entry>& entries() {
    static const QList<Entry> list{
        {"specialty tree", &TMainForm::btnInList, "chkBase", "参评专业设置"},
        {"industries", &TMainForm::btnStock, "chkBase", "行业维护"},
        {"titles", &TMainForm::btntitle, "chkBase", "职称维护"},
        {"units", &TMainForm::btnUnit, "chkBase", "单位维护"},
        {"phrases", &TMainForm::btnCYY, "chkBase", "常用语设置"},
        {"bidding methods", &TMainForm::btnZB, "chkBase", "招标方式"},
        {"agencies", &TMainForm::btnDL, "chkBase", "代理机构查询"},
        {"experts", &TMainForm::btnOut, "chkExcept", "专家查询"},
        {"projects", &TMainForm::btnOutList, "chkProjectM", "项目查询"},
        {"investment natures", &TMainForm::btnTZ, "chkBase", "投资性质"},
        {"cities", &TMainForm::btn3, "chkBase", "城市维护"},
        {"menu specialty tree", &TMainForm::mniSpecialtyClass, "chkBase", "参评专业设置"},
        {"menu industries", &TMainForm::mniSpecialty, "chkBase", "行业维护"},
        {"menu titles", &TMainForm::mniTitle, "chkBase", "职称维护"},
        {"parameters", &TMainForm::mniSetParam, "chkBase", "系统参数设置"},
        {"user manager", &TMainForm::mniUserManager, "ChkUserM", "用户管理"},
        {"industry classes", &TMainForm::mniSpecialtyKind, nullptr, "专家行业类别编辑"},
        {"supervisor categories", &TMainForm::mniSupervisorType, nullptr, "监委类别设置"},
        {"about", &TMainForm::mniAbout, nullptr, "关于"},
    };
    return list;
}

} // namespace

class MainFormTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SetUp stops early when the engine is skipped or has already failed, so the user is only
        // added on a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(UserStore(db->dm().context()).add("clerk", "pw", &error)) << qPrintable(error);
        db->dm().setCurrentUser("clerk");
    }
    void grant(const QString& right) {
        // The right is a column name pasted into the statement, so it must be one of the user
        // table's columns; only the values are bound.
        ASSERT_TRUE(
            db->exec("update UserName set " + right + " = ? where UserName = ?", {true, "clerk"}));
    }
    ScriptedPrompt prompt;
};

TEST_P(MainFormTest, EveryWindowOpensByItsEntryWithItsCaption) {
    grant("chkBase");
    grant("ChkUserM");
    grant("chkProjectM");
    grant("chkExcept");
    TMainForm form;
    for (const Entry& e : entries()) {
        // Triggers the action and takes the caption of the window it opened. With all four rights
        // granted, no message may appear.
        const QString caption = ModalProbe::captionOpenedBy([&] { (form.*e.action)->trigger(); });
        EXPECT_EQ(caption, e.caption) << e.name;
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(MainFormTest, AMissingRightIsRefusedAtTheClickAndOpensNothing) {
    TMainForm form;
    for (const Entry& e : entries()) {
        if (!e.right)
            continue;
        prompt.shown.clear();
        const QString caption = ModalProbe::captionOpenedBy([&] { (form.*e.action)->trigger(); });
        EXPECT_TRUE(caption.isEmpty()) << e.name;
        EXPECT_EQ(prompt.last(), kRefused) << e.name;
        EXPECT_EQ(prompt.shown.last().title, "提示");
    }
    // Expert and project management: their own rights, even with chkBase.
    grant("chkBase");
    // chkBase alone does not open the expert or project queries.
    for (QAction* a : {form.btnOut, form.btnOutList}) {
        prompt.shown.clear();
        a->trigger();
        EXPECT_EQ(prompt.last(), kRefused);
    }
    // The right is read at the click, not when the window was made.
    grant("chkExcept");
    // The right is granted after the form exists, so the console must read it on each click.
    prompt.shown.clear();
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnOut->trigger(); }), "专家查询");
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_P(MainFormTest, NewProjectOpensTheWizardWithoutARight) {
    TMainForm form;
    // btnIn is hidden on the console, yet triggering it still opens the wizard without any right.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnIn->trigger(); }), "项目抽取");
    // Closed unsaved: the wizard's own question, and nothing else.
    EXPECT_EQ(
        prompt.texts(),
        QStringList{"数据尚未保存，是否保存数据，按是保存返回，按否不保存，按取消停留在此界面"});
}

TEST_P(MainFormTest, OnlyAdminInitialisesAndOnlyAfterConfirming) {
    for (const QString& right : UserStore::rightColumns())
        grant(right);
    TMainForm form;
    // Holding every right is not enough: only the user admin may initialise.
    form.btn4->trigger();
    EXPECT_EQ(prompt.last(), "只有管理员用户admin才能执行此任务!");

    db->dm().setCurrentUser("admin");
    prompt.shown.clear();
    prompt.answers = {PromptService::Answer::No};
    // Answering No stops after the single confirmation.
    form.btn4->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0].title, "重要提示信息");
    EXPECT_EQ(prompt.shown[0].text,
              "初始化将清空专家库所有专家信息及所有项目信息，无法恢复，确认吗？");

    // Adds an expert row, so the count at the end shows that initialising deletes it.
    ASSERT_TRUE(db->exec("INSERT INTO expert (expertID, expertName) VALUES ('0001', '张三')"));
    prompt.answers = {PromptService::Answer::Yes};
    form.btn4->trigger();
    // With Yes, three messages are recorded, and the last one is the success notice.
    ASSERT_EQ(prompt.shown.size(), 3);
    EXPECT_EQ(prompt.shown[2].title, "提示");
    EXPECT_TRUE(prompt.last().startsWith("成功执行数据初始化!")) << qPrintable(prompt.last());
    EXPECT_TRUE(prompt.last().contains("DrawLog")) << "the message says the draw log is kept";
    // Only the SQLite engine names a copy file in the message.
    if (GetParam() == DbEngine::Sqlite) {
        EXPECT_TRUE(prompt.last().contains(".sqlite")) << "the message names the copy";
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM expert").toInt(), 0);
}

TEST_P(MainFormTest, ShowsTheUserAsTypedAndHidesWhatTheOfficeDoesNotUse) {
    // The user name is shown exactly as set, keeping its case and the space.
    db->dm().setCurrentUser("Clerk 张");
    TMainForm form;
    // The title keeps a trailing space after the application name.
    EXPECT_EQ(form.windowTitle(), "Panelpick ");
    EXPECT_EQ(form.lblUser->text(), "用户名：Clerk 张");
    EXPECT_TRUE(form.lblToday->text().startsWith("今天是："));
    for (QAction* hidden : {form.btnTbtnRD, form.btnSMS, form.btnIn})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(form.mnuBaseData->menuAction()->isVisible());
    EXPECT_FALSE(form.mnuSupervisor->menuAction()->isVisible());

    RecordingDesktop desktop;
    // The website entry opens makerSite through the desktop service.
    form.mniWebSite->trigger();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], TMainForm::makerSite());
}

// Runs the suite once per database engine, which GetParam reports.
PANELPICK_ON_EVERY_ENGINE(MainFormTest);
