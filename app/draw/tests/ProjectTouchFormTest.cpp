/*
 * Tests for the project-creation form TFormProjectTouch, run once for each database engine. SetUp
 * seeds two investment kinds into tz and one tender method into zb, and fixes the clock at
 * 2026-05-01 14:20. Each test then builds a fresh form, drives its widgets directly and checks
 * three things: the widgets, the prompts captured by the scripted prompt service, and the rows
 * written to the project table. Config.Ini in the temporary home is written before the form it
 * should affect is built, because the checks expect the form to read it when it is built.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmProjectTouch.h"
#include "FrmRandom.h"
#include "ModalProbe.h"
#include "SqlDateTime.h"
#include "TempHome.h"
#include "TestServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// The exact save-before-leaving question that the back button must ask;
// BackAsksWhetherToSaveUnlessSaved compares the first prompt against it.
const QString kLeaveQuestion =
    QStringLiteral("数据尚未保存，是否保存数据，按是保存返回，按否不保存，按取消停留在此界面");

class ProjectTouchFormTest : public EngineTest {
protected:
    // The seeding is skipped when the base SetUp skipped this engine or failed, since db would
    // then be unusable. '财政资金' is inserted first, so it is the investment combo's starting item.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // With the clock fixed, the begin-date picker starts at 2026-05-01 and the saved EditDate
        // falls on that date.
        services.clock.at = QDateTime(QDate(2026, 5, 1), QTime(14, 20));
        ASSERT_TRUE(db->exec("insert into tz (str) values ('财政资金'), ('自筹')"));
        ASSERT_TRUE(db->exec("insert into zb (str) values ('公开招标')"));
    }
    // Row count of project, which lets the tests prove that a refusal or a numbering click wrote
    // nothing.
    int projects() { return db->scalar("select count(*) from project").toInt(); }
    // Reads one row by its bound BillID; a missing row is reported with the bill number through
    // EXPECT, so the test goes on instead of stopping.
    QSqlRecord project(const QString& bill) {
        QSqlQuery q(db->dm().ADOCon());
        q.prepare("select * from project where BillID = ?");
        q.addBindValue(bill);
        EXPECT_TRUE(q.exec());
        EXPECT_TRUE(q.next()) << qPrintable(bill);
        return q.record();
    }
    // Sets only the two fields that every save requires, leaving the rest at the form's defaults.
    static void fill(TFormProjectTouch& w, const QString& bill, const QString& name) {
        w.edtBillID->setText(bill);
        w.edtProjectName->setText(name);
    }
    // Sends a synthetic tab-reason FocusIn straight to the box, so the form's on-enter handling
    // runs without showing the window or moving real focus.
    static void enter(QLineEdit* box) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
    }

    // Test doubles for clock, prompts and the like; prompt is a shorthand for the one that records
    // each shown message and hands out scripted answers.
    TestServices services;
    ScriptedPrompt& prompt = services.prompt;
};

TEST_P(ProjectTouchFormTest, StartsWithTodayTheConfiguredDayCountAndTheLists) {
    // Day=3 must appear in the day box; the second form below checks the default when the key is
    // absent.
    db->home().write("Config.Ini", "[COMSET]\nDay=3\n");
    TFormProjectTouch w;
    EXPECT_EQ(w.windowTitle(), "项目抽取");
    EXPECT_EQ(w.lblTitle->text(), "创建项目");
    EXPECT_EQ(w.size(), QSize(1008, 664));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.pgcMain->currentWidget(), w.tsBase);
    EXPECT_EQ(w.dtpBeginDate->date(), QDate(2026, 5, 1));
    EXPECT_EQ(w.edtDay->text(), "3");
    EXPECT_EQ(w.spnNum3->value(), 0);
    EXPECT_EQ(w.spnNum3->maximum(), 5);
    EXPECT_EQ(w.cbbTZXZ->count(), 2);
    EXPECT_EQ(w.cbbTZXZ->currentText(), "财政资金");
    EXPECT_EQ(w.cbbZBFS->currentText(), "公开招标");
    EXPECT_TRUE(w.cbbZBFS->isEditable());
    EXPECT_EQ(w.edtXMSSD->text(), "请输入项目所属地");
    EXPECT_EQ(w.edtProjcetUnit->text(), "请输入招标人或机构名称");
    // The day box takes digits only.
    w.edtDay->clear();
    // Of "1a-2", only the two digits are accepted, so the letter and the minus sign are dropped
    // and the box holds "12".
    QTest::keyClicks(w.edtDay, "1a-2");
    EXPECT_EQ(w.edtDay->text(), "12");

    // An empty Config.Ini has no Day key, so the day box falls back to 1.
    db->home().write("Config.Ini", "");
    TFormProjectTouch byDefault;
    EXPECT_EQ(byDefault.edtDay->text(), "1");
}

TEST_P(ProjectTouchFormTest, RefusesInOrderAndWritesNothingUntilAllHolds) {
    ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName) values ('P1', 'old')"));
    TFormProjectTouch w;
    // The form starts on another tab so that each refusal can be seen bringing the base tab back.
    w.pgcMain->setCurrentWidget(w.tsOptional);

    struct Step {
        const char* bill;
        const char* name;
        const char* day;
        const char* message;
        const char* billAfter;
    };
    // Each step breaks exactly one rule and keeps the others valid. A blank number is left as
    // typed. A padded " P1 " is trimmed, matches the seeded P1, and the number box is then
    // emptied. The other refusals keep the typed number.
    for (const Step& s : {Step{"  ", "新项目", "1", "项目编号不能为空，请重新输入", "  "},
                          Step{"P2", "", "1", "项目名称不能为空，请重新输入", "P2"},
                          Step{" P1 ", "新项目", "1", "项目编号重复，请重新输入!", ""},
                          Step{"P2", "新项目", "", "屏蔽天数必须是数字，请重新输入", "P2"}}) {
        // Cleared per step so that each refusal must show exactly one prompt of its own.
        prompt.shown.clear();
        fill(w, s.bill, s.name);
        w.edtDay->setText(s.day);
        w.pgcMain->setCurrentWidget(w.tsAgency);
        EXPECT_FALSE(w.save()) << s.message;
        ASSERT_EQ(prompt.shown.size(), 1) << s.message;
        EXPECT_EQ(prompt.shown[0].text, s.message);
        EXPECT_EQ(prompt.shown[0].title, "提示");
        EXPECT_EQ(w.pgcMain->currentWidget(), w.tsBase) << s.message;
        EXPECT_EQ(w.edtBillID->text(), s.billAfter) << s.message;
        // The count stays at the one seeded P1 row, so no refusal wrote anything.
        EXPECT_EQ(projects(), 1) << s.message;
        EXPECT_FALSE(w.saved());
    }
    // No transaction is left open by a refusal: another writer goes on.
    EXPECT_TRUE(db->exec("insert into project (BillID, ProJectName) values ('P9', 'x')"));

    // The padded number is saved trimmed, as the lookup of "P2" below shows.
    fill(w, " P2 ", "新项目");
    w.edtDay->setText("14");
    prompt.shown.clear();
    // On failure, the prompts shown are printed to explain why the save was refused.
    EXPECT_TRUE(w.save()) << qPrintable(prompt.texts().join('\n'));
    EXPECT_TRUE(w.saved());
    const QSqlRecord r = project("P2");
    EXPECT_EQ(r.value("ProJectName").toString(), "新项目");
    // gap_day stores the number typed into the day box.
    EXPECT_EQ(r.value("gap_day").toInt(), 14);
}

// One numbering case: the BillIDs already stored, the Config.Ini text, and the number the auto
// button must produce.
struct AutoNumberCase {
    const char* name;
    QStringList numbers;
    const char* config;
    const char* expected;
};

// The number is the prefix followed by eight digits, one above the highest stored number that has
// exactly that form. For example, PRJ00000009 and PRJ00000010 give PRJ00000011. PRJ12 matches
// nothing, so numbering starts at PRJ00000001. With no code key the prefix is still PRJ. With an
// empty prefix, only "00000005" is eight digits; the nine-digit, prefixed and seven-digit entries
// are ignored, giving 00000006.
TEST_P(ProjectTouchFormTest, AutoNumberIsOneAboveTheHighestNumberOfEightDigits) {
    for (const AutoNumberCase& c : {
             AutoNumberCase{"after the highest",
                            {"PRJ00000009", "PRJ00000010"},
                            "[COMSET]\ncode=PRJ\n",
                            "PRJ00000011"},
             AutoNumberCase{"wrong length only", {"PRJ12"}, "[COMSET]\ncode=PRJ\n", "PRJ00000001"},
             AutoNumberCase{
                 "no key: the parameter dialog's prefix", {"PRJ00000004"}, "", "PRJ00000005"},
             AutoNumberCase{"empty prefix: exactly eight digits count",
                            {"00000005", "123456789", "PRJ00000007", "0000012"},
                            "[COMSET]\ncode=\n",
                            "00000006"},
         }) {
        // Emptied per case, because all cases share the fixture's database.
        ASSERT_TRUE(db->exec("delete from project"));
        for (const QString& n : c.numbers)
            ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName) values (?, 'p')", {n}));
        db->home().write("Config.Ini", c.config);
        TFormProjectTouch w;
        // Whatever was typed is replaced by the generated number.
        w.edtBillID->setText("typed");
        w.btnAutoCode->click();
        EXPECT_EQ(w.edtBillID->text(), c.expected) << c.name;
        // Clicking only fills the box; no row is inserted to reserve the number.
        EXPECT_EQ(projects(), c.numbers.size()) << c.name << ": the number is not reserved";
    }
    // Numbering never shows a prompt in any of the cases.
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(ProjectTouchFormTest, F2AnywhereInTheWindowNumbersTheProject) {
    db->home().write("Config.Ini", "[COMSET]\ncode=PRJ\n");
    TFormProjectTouch w;
    // The window must be shown and active for a real key press to reach the focused box.
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.pgcMain->setCurrentWidget(w.tsOptional);
    w.edtJBRName->setFocus();
    // F2 is pressed on a box on the optional tab, not on the number box, and still numbers the
    // project; the table is empty, so the result is PRJ00000001.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(w.edtBillID->text(), "PRJ00000001");
}

TEST_P(ProjectTouchFormTest, PromptTextsStayWhenNeverEnteredAndAClearedCityIsNoCity) {
    TFormProjectTouch w;
    fill(w, "P1", "道路");
    // Entering a box that still shows its prompt empties it.
    enter(w.edtJBRName);
    // The box still showed its prompt text, so entering it emptied it.
    EXPECT_EQ(w.edtJBRName->text(), "");
    w.edtJBRName->setText("张三");
    enter(w.edtProjcetUnit);
    EXPECT_EQ(w.edtProjcetUnit->text(), "");
    w.edtProjcetUnit->setText("城建局");
    // Entering again keeps what was typed.
    enter(w.edtJBRName);
    EXPECT_EQ(w.edtJBRName->text(), "张三");
    // The city box ignores a typed letter but clears whole on Backspace.
    w.edtCity->setText("杭州");
    QTest::keyClick(w.edtCity, Qt::Key_A);
    EXPECT_EQ(w.edtCity->text(), "杭州");
    QTest::keyClick(w.edtCity, Qt::Key_Backspace);
    EXPECT_EQ(w.edtCity->text(), "");
    w.spnNum3->setValue(3);
    w.dtpBeginDate->setDate(QDate(2026, 5, 20));
    w.dtpBeginTime->setTime(QTime(10, 0));
    // Saved with the city cleared, two boxes filled and the rest never entered.
    ASSERT_TRUE(w.save()) << qPrintable(prompt.texts().join('\n'));

    const QSqlRecord r = project("P1");
    EXPECT_EQ(r.value("JBRName").toString(), "张三");
    EXPECT_EQ(r.value("ProjcetUnit").toString(), "城建局");
    struct Kept {
        const char* column;
        const char* prompt;
    };
    // Boxes never entered keep their prompt texts, and those texts are stored as the column
    // values.
    for (const Kept& k :
         {Kept{"XMSSD", "请输入项目所属地"}, Kept{"jbrtel", "请输入经办人联系电话"},
          Kept{"JBRID", "请输入经办人身份证"}, Kept{"zdpm", "请输入监督部门"},
          Kept{"ProBM", "请输入项目批复部门"}, Kept{"PROBMNO", "请输入项目批复文号"},
          Kept{"ZBHZBM", "请输入招标核准部门"}, Kept{"ZBHZNO", "请输入招标核准文号"}})
        EXPECT_EQ(r.value(k.column).toString(), k.prompt) << k.column;
    // A cleared city is stored as an empty string, not as NULL.
    EXPECT_FALSE(r.value("city").isNull());
    EXPECT_EQ(r.value("city").toString(), "");
    EXPECT_EQ(r.value("num3").toInt(), 3);
    // No day was configured or typed, so the default of 1 is stored.
    EXPECT_EQ(r.value("gap_day").toInt(), 1);
    EXPECT_EQ(r.value("TZXZ").toString(), "财政资金");
    EXPECT_EQ(r.value("ZBFS").toString(), "公开招标");
    // Columns the form does not fill get fixed starting values: IsSave 0, TypeName -1 and an empty
    // agency name.
    EXPECT_EQ(r.value("IsSave").toInt(), 0);
    EXPECT_EQ(r.value("TypeName").toInt(), -1);
    EXPECT_EQ(r.value("DLName").toString(), "");
    // EditDate comes from the fixed clock, PBBeginDate from the date picker and PBENDDate's time
    // from the time picker.
    EXPECT_EQ(SqlDateTime::parse(r.value("EditDate")).date(), QDate(2026, 5, 1));
    EXPECT_EQ(SqlDateTime::parse(r.value("PBBeginDate")).date(), QDate(2026, 5, 20));
    EXPECT_EQ(SqlDateTime::parse(r.value("PBENDDate")).time(), QTime(10, 0));
}

// One back-button case: the answer scripted for the question, the number typed, whether the window
// should close, and the project rows expected afterwards.
struct BackCase {
    const char* name;
    PromptService::Answer answer;
    const char* bill; // the number typed
    bool closes;
    int projectsAfter;
};

TEST_P(ProjectTouchFormTest, BackAsksWhetherToSaveUnlessSaved) {
    for (const BackCase& c :
         {BackCase{"yes saves and leaves", PromptService::Answer::Yes, "P1", true, 1},
          BackCase{"yes stays when the project does not hold", PromptService::Answer::Yes, "",
                   false, 0},
          BackCase{"no leaves without saving", PromptService::Answer::No, "P1", true, 0},
          BackCase{"cancel stays", PromptService::Answer::Cancel, "P1", false, 0}}) {
        ASSERT_TRUE(db->exec("delete from project"));
        prompt.shown.clear();
        // One scripted answer per case, consumed by the leave question.
        prompt.answers = {c.answer};
        TFormProjectTouch w;
        // Shown so that isVisible reflects whether the back button closed it.
        w.show();
        fill(w, c.bill, "道路");
        w.btnBack->click();
        // Answering yes with an empty number is followed by the refusal prompt, so only the first
        // prompt is checked against the question.
        ASSERT_FALSE(prompt.shown.isEmpty()) << c.name;
        EXPECT_EQ(prompt.shown[0].text, kLeaveQuestion) << c.name;
        EXPECT_EQ(prompt.shown[0].title, "保存提示") << c.name;
        EXPECT_EQ(w.isVisible(), !c.closes) << c.name;
        EXPECT_EQ(projects(), c.projectsAfter) << c.name;
    }
    // Once saved, it leaves at once.
    TFormProjectTouch w;
    w.show();
    fill(w, "P7", "道路");
    // After a successful save, the back button neither asks nor waits.
    ASSERT_TRUE(w.save());
    prompt.shown.clear();
    w.btnBack->click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST_P(ProjectTouchFormTest, NextSavesThenOpensTheDrawForTheNumberAndCloses) {
    TFormProjectTouch w;
    w.show();
    // Nothing opens while the project does not hold.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { w.btnNext->click(); }), "");
    EXPECT_EQ(prompt.last(), "项目编号不能为空，请重新输入");
    EXPECT_TRUE(w.isVisible());

    // The draw window must receive the trimmed number.
    fill(w, "  PRJ00000003 ", "道路");
    QString drawnFor;
    int rowsWhileDrawing = -1;
    // The second callback runs while the draw window is open, so the row count it reads shows that
    // the project was saved before the draw began.
    const QString caption = ModalProbe::captionOpenedBy([&] { w.btnNext->click(); },
                                                        [&](QWidget* window) {
                                                            auto* draw =
                                                                qobject_cast<TFormRandom*>(window);
                                                            ASSERT_NE(draw, nullptr);
                                                            drawnFor = draw->billID();
                                                            rowsWhileDrawing = projects();
                                                        });
    EXPECT_EQ(caption, "抽取专家");
    EXPECT_EQ(drawnFor, "PRJ00000003");
    EXPECT_EQ(rowsWhileDrawing, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_P(ProjectTouchFormTest, PickersFillTheirBoxes) {
    TFormProjectTouch w;
    w.show();
    // Each picker is opened and closed without a choice; the caption identifies which picker
    // opened.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { w.btnSelectCity->click(); }),
              "城市查询, 双击城市选择返回");
    // A double click on the bid-opening place box opens the common-phrase picker; closing it
    // unchosen leaves the box empty.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { QTest::mouseDClick(w.edtKBDD, Qt::LeftButton); }),
              "常用语查询，双击后选择返回");
    EXPECT_EQ(w.edtKBDD->text(), "");
    // An agency draw that drew nothing leaves the button for another try.
    ModalProbe::captionOpenedBy([&] { w.btnDLRandom->click(); });
    EXPECT_EQ(w.edtDLName->text(), "");
    EXPECT_TRUE(w.btnDLRandom->isEnabled());
}

// Instantiates every test of the fixture once per database engine.
PANELPICK_ON_EVERY_ENGINE(ProjectTouchFormTest);

} // namespace
