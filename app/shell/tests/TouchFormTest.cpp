/*
 * Tests the touch entry screen TFormTouch against a temporary home and database prepared by
 * TestDatabase. ScriptedPrompt records every message the form shows, and RecordingDesktop records
 * every path it asks the desktop to open. The tests cover which database form the screen picks
 * from Login/DBType in Config.Ini and what it writes back when it closes, and what happens when
 * the desktop database is missing. They also check that working areas open only after a login,
 * that the expert area checks a right, how the screen handles quitOnLastWindowClosed while an area
 * is open, and the help page. Each form is built after the fixture is ready, because its
 * constructor reads the configuration and connects at once.
 */
#include "ConfigIni.h"
#include "DMsys.h"
#include "FrmProjectTouch.h"
#include "FrmTouch.h"
#include "ModalProbe.h"
#include "RecordingDesktop.h"
#include "ScriptedPrompt.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

class TouchFormTest : public ::testing::Test {
protected:
    // An assertion here ends the test before its body runs when the database could not be
    // prepared, and the database's error text is printed.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.error().toStdString(); }
    TestDatabase db{DbEngine::Sqlite};
    ScriptedPrompt prompt;
    RecordingDesktop desktop;
};

// One row of the DBType table: the Config.Ini text to write first (an empty string writes
// nothing), whether the server option is expected, and the DBType value expected after the form
// closes.
struct DbTypeCase {
    const char* config;
    bool server;
    const char* writtenOnClose;
};

class TouchFormDbType : public TouchFormTest, public ::testing::WithParamInterface<DbTypeCase> {};

TEST_P(TouchFormDbType, ChoosesTheFormAndWritesItBackOnClose) {
    const DbTypeCase& c = GetParam();
    if (*c.config)
        db.home().write("Config.Ini", c.config);
    {
        // The form lives in its own block, so it is destroyed before DBType is read back below.
        TFormTouch touch;
        EXPECT_TRUE(touch.databaseOpened());
        EXPECT_EQ(touch.rbSQL->isChecked(), c.server);
        EXPECT_EQ(touch.rbAccess->isChecked(), !c.server);
        // Only the desktop form leaves the desktop database connected; in the server case it stays
        // unconnected.
        EXPECT_EQ(db.dm().isConnected(), !c.server);
        if (c.server) {
            // No data link here: the user is told and the link is opened for editing.
            EXPECT_EQ(prompt.last(),
                      "连接数据库失败，请点击数据配置按纽配置数据库,成功后重新启动应用程序");
            // Exactly one path is opened: conn.udl in the home.
            EXPECT_EQ(desktop.opened, QStringList{db.home().path("conn.udl")});
        } else {
            EXPECT_TRUE(prompt.shown.isEmpty());
        }
        touch.show();
        touch.btnExit->click();
    }
    // The "<missing>" default tells an absent key apart from any value the form wrote.
    EXPECT_EQ(ConfigIni::readString("Login", "DBType", "<missing>"), c.writtenOnClose);
}

// Traced through the rows: no file gives the desktop form and writes "1"; DBType=0 gives the
// server form and writes "0"; DBType=2 and DBType=1 both give the desktop form and write "1". So
// of these rows only 0 selects the server.
INSTANTIATE_TEST_SUITE_P(Table, TouchFormDbType,
                         ::testing::Values(DbTypeCase{"", false, "1"},
                                           DbTypeCase{"[Login]\nDBType=0\n", true, "0"},
                                           DbTypeCase{"[Login]\nDBType=2\n", false, "1"},
                                           DbTypeCase{"[Login]\nDBType=1\n", false, "1"}));

TEST_F(TouchFormTest, MissingDesktopDatabaseEndsTheProgram) {
    // The desktop database file is removed before the form is built, so its constructor has
    // nothing to open. The prompt is matched by its start only.
    QFile::remove(db.home().path("mdf/db.sqlite"));
    TFormTouch touch;
    EXPECT_FALSE(touch.databaseOpened());
    EXPECT_TRUE(prompt.last().startsWith("无法打开数据库，请确定程序安装正确！"));
}

TEST_F(TouchFormTest, WorkingAreasOpenOnlyAfterALoginAndTheExpertSearchNeedsItsRight) {
    TFormTouch touch;
    touch.show();
    bool loginSucceeds = false;
    QString loggedInAs = "clerk";
    // The login runner replaces the real login. It also checks that the entry screen is hidden
    // while the login runs.
    touch.setLoginRunner([&](QWidget*, bool*) {
        EXPECT_FALSE(touch.isVisible());
        if (loginSucceeds)
            db.dm().setCurrentUser(loggedInAs);
        return loginSucceeds;
    });
    QStringList opened;
    touch.setExpertSearchOpener([&](QWidget*) { opened << "expert"; });
    touch.setProjectWizardOpener([&](QWidget*) { opened << "project"; });
    touch.setMainWindowOpener([&](QWidget*) { opened << "main"; });

    touch.btnExpert->click();
    touch.btnProject->click();
    touch.btnManger->click();
    // Three failed logins open no area and leave the entry screen shown.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(touch.isVisible());

    loginSucceeds = true;
    // clerk is stored with chkExcept false. After this, the expert button gives the no-right
    // prompt to clerk, while the project and main areas still open.
    ASSERT_TRUE(
        db.exec("insert into UserName (UserName, chkExcept) values (?, ?)", {"clerk", false}));
    touch.btnExpert->click();
    EXPECT_EQ(prompt.last(), "没有权限对此功能进行操作，请联系管理员！");
    touch.btnProject->click();
    touch.btnManger->click();
    // admin has no UserName row here, and its expert click still opens the area, as the expected
    // list shows.
    loggedInAs = "admin";
    touch.btnExpert->click();
    // Only successful opens are listed, in click order.
    EXPECT_EQ(opened, QStringList({"project", "main", "expert"}));
    EXPECT_TRUE(touch.isVisible());
}

TEST_F(TouchFormTest, TheProjectAreaIsTheWizardAndAMissingAreaSaysSo) {
    TFormTouch touch;
    touch.setLoginRunner([&](QWidget*, bool*) { return true; });
    // As the program sets it up.
    touch.setProjectWizardOpener(&TFormProjectTouch::run);
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { touch.btnProject->click(); }), "项目抽取");
    // The prompts are cleared so that last() below can come only from the management button.
    prompt.shown.clear();
    touch.btnManger->click();
    EXPECT_EQ(prompt.last(), "“系统管理”功能尚未提供。");
}

TEST_F(TouchFormTest, WindowsOfAWorkingAreaNeverEndTheProgramWhenTheyClose) {
    // The working area's windows are dialogs over the hidden entry screen:
    // were the last one closing to end the program, a message box closed in
    // the draw window would end it.
    TFormTouch touch;
    touch.show();
    touch.setLoginRunner([&](QWidget*, bool*) { return true; });
    // This starts as true, so the check below fails if the opener is never called.
    bool quitsMeanwhile = true;
    touch.setProjectWizardOpener(
        [&](QWidget*) { quitsMeanwhile = QGuiApplication::quitOnLastWindowClosed(); });
    // Precondition: the application quits on the last window closing before the click.
    ASSERT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    touch.btnProject->click();
    EXPECT_FALSE(quitsMeanwhile);
    // The flag is back to true once the area has returned.
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
}

TEST_F(TouchFormTest, ClosingTheLoginThroughTheWindowSystemEndsTheProgram) {
    TFormTouch touch;
    touch.show();
    // The runner sets the end flag, as a login closed through the window system does. The form
    // then hides, and DBType is written even though the exit button is never clicked.
    touch.setLoginRunner([&](QWidget*, bool* end) {
        *end = true;
        return false;
    });
    touch.btnManger->click();
    EXPECT_FALSE(touch.isVisible());
    EXPECT_EQ(ConfigIni::readString("Login", "DBType", "<missing>"), "1");
}

TEST_F(TouchFormTest, HelpOpensTheHelpPageOfTheHome) {
    TFormTouch touch;
    touch.btnHelp->click();
    // The help page is help/index.html in the home, opened through the desktop.
    EXPECT_EQ(desktop.opened, QStringList{db.home().path("help/index.html")});
}

// The server form end to end: DBType 0 and a data link to a PostgreSQL
// database; the entry screen connects, and the expert area's right is read
// from that database.
TEST(TouchFormOnServer, OpensTheDataLinkAndChecksRightsThere) {
    // The test is skipped without a PostgreSQL server; the message names the variable that
    // provides one.
    if (!TestDatabase::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server (PANELPICK_TEST_PG)";
    TestDatabase db(DbEngine::Postgres);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    ASSERT_TRUE(
        db.exec("insert into UserName (UserName, chkExcept) values (?, ?)", {"clerk", false}));
    db.handOver();
    ScriptedPrompt prompt;
    RecordingDesktop desktop;
    // This dm is built before the form, and the checks below read the form's connection through
    // it.
    TSysDM dm;
    {
        TFormTouch touch;
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
        EXPECT_TRUE(touch.rbSQL->isChecked());
        ASSERT_TRUE(dm.isConnected());
        EXPECT_EQ(dm.engine(), DbEngine::Postgres);
        // The form's connection finds no audit table missing.
        EXPECT_TRUE(dm.missingAuditTables().isEmpty());
        QStringList opened;
        touch.setLoginRunner([&](QWidget*, bool*) {
            dm.setCurrentUser("clerk");
            return true;
        });
        touch.setExpertSearchOpener([&](QWidget*) { opened << "expert"; });
        touch.btnExpert->click();
        EXPECT_EQ(prompt.last(), "没有权限对此功能进行操作，请联系管理员！");
        EXPECT_TRUE(opened.isEmpty());
        touch.show();
        touch.btnExit->click();
    }
    // The server form writes "0" back when it closes.
    EXPECT_EQ(ConfigIni::readString("Login", "DBType", "<missing>"), "0");
}
