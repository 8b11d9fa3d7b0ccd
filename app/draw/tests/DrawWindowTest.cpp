/*
 * Exercises the main expert-draw window on each engine over a bill with five economic experts and
 * a demand for two. Random picks, prompt answers, the clock and started programs are scripted or
 * recorded. ModalProbe captures any modal window a button opens. The tests follow a draw's life:
 * first draw, refused edits of its conditions once a result exists, redraw, contact-state edits
 * that may trigger an automatic replacement, voice and SMS notification, the printing time limit,
 * rights to detail columns and the F6 query check.
 */
#include "DMsys.h"
#include "DrawTest.h"
#include "FakeExchange.h"
#include "FrmCheckSys.h"
#include "FrmRandom.h"
#include "FrmTel.h"
#include "ModalProbe.h"
#include "RecordingDesktop.h"
#include "ReportProbe.h"
#include "ResultListModel.h"
#include "TempHome.h"
#include "VoiceCard.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kBill = QStringLiteral("PRJ00000001");

// The draw window over a project with a demand of two economic experts and
// a register of five; the dialogs, random numbers, waits and clock are the
// test's.
class DrawWindowTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user is admin by default; the rights tests switch to a clerk without the details
        // right.
        s->db().dm().setCurrentUser("admin");
        for (const char* id : {"0001", "0002", "0003", "0004", "0005"})
            s->expert({.id = id, .cls = "经济类"});
        s->project(kBill, QDateTime(QDate(2026, 5, 20), QTime(9, 30)));
        s->demand(kBill, "经济类", {}, {}, {}, 2);
    }
    int resultRows() { return s->resultIDs(kBill).size(); }
    // A field counts as shown when the grid column the model maps it to is not hidden.
    bool columnShown(TFormRandom& form, const QString& field) {
        return !form.dbgrdh->isColumnHidden(form.qryS()->fieldColumn(field));
    }

    // A reference into the shared services, so answers queued here are the ones the window's
    // dialogs receive.
    ScriptedPrompt& prompt = services.prompt;
    RecordingDesktop desktop;
};

TEST_P(DrawWindowTest, DrawsOnceAndThenRefusesEveryChangeOfTheConditions) {
    TFormRandom form(nullptr, kBill);
    EXPECT_EQ(form.windowTitle(), "抽取专家");
    EXPECT_EQ(form.dbedtbillID->text(), kBill);
    EXPECT_TRUE(form.dbedtbillID->isReadOnly());
    // The expectations imply that each scripted value indexes the experts still undrawn: 3 picks
    // 0004 from the five, then 0 picks 0001 from the four left. The same rule gives {0,0} → 0001,
    // 0002 and {4,3} → 0005, 0004 below.
    services.random.script = {3, 0};
    form.btnFirstRandom->trigger();
    EXPECT_EQ(s->resultIDs(kBill), (QStringList{"0004", "0001"}));
    EXPECT_EQ(form.qryS()->rowCount(), 2);
    EXPECT_EQ(form.qryS()->value(0, "state").toString(), "待联系");
    EXPECT_FALSE(s->scalar("select EditDate from project where BillID = ?", {kBill}).isNull());

    // A second first draw is refused and adds no rows.
    form.btnFirstRandom->trigger();
    EXPECT_EQ(prompt.last(), "请点击重新抽取专家进行抽取或进行补抽！");
    EXPECT_EQ(resultRows(), 2);

    struct Refusal {
        QAction* button;
        const char* text;
    };
    // Once a result exists, each condition editor must refuse to open, giving an empty caption,
    // and show its own prompt.
    for (const Refusal& r : {Refusal{form.btn1, "已存在抽取数据，不能再进行评标专业的修改"},
                             Refusal{form.btn2, "已存在抽取数据，不能再进行回避专家的修改"},
                             Refusal{form.btnModify, "已存在抽取数据，不能再进行其他条件的修改"}}) {
        EXPECT_EQ(ModalProbe::captionOpenedBy([&] { r.button->trigger(); }), "") << r.text;
        EXPECT_EQ(prompt.last(), QString::fromUtf8(r.text));
    }
}

TEST_P(DrawWindowTest, WithoutAResultTheConditionEditorsOpen) {
    TFormRandom form(nullptr, kBill);
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btn1->trigger(); }), "项目抽取评标专业设置");
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btn2->trigger(); }), "回避设置");
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnModify->trigger(); }), "抽取条件修改");
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(DrawWindowTest, NoDemandNoDraw) {
    ASSERT_TRUE(s->db().exec("delete from ProjectSpeciality"));
    TFormRandom form(nullptr, kBill);
    form.btnFirstRandom->trigger();
    EXPECT_EQ(prompt.last(), "必须设置对应的评标专业才能抽取，如有必要，应设置回避条件");
    EXPECT_EQ(resultRows(), 0);
}

TEST_P(DrawWindowTest, RedrawAnsweredNoKeepsTheResultAndYesReplacesIt) {
    TFormRandom form(nullptr, kBill);
    services.random.script = {0, 0};
    form.btnFirstRandom->trigger();
    ASSERT_EQ(s->resultIDs(kBill), (QStringList{"0001", "0002"}));

    // Answers are consumed in order by the window's prompts; No at the redraw warning leaves the
    // result untouched.
    prompt.answers = {PromptService::Answer::No};
    form.btnReRandom->trigger();
    EXPECT_EQ(prompt.shown.last().title, "重要提示");
    EXPECT_EQ(s->resultIDs(kBill), (QStringList{"0001", "0002"}));

    prompt.answers = {PromptService::Answer::Yes};
    services.random.script = {4, 3};
    form.btnReRandom->trigger();
    EXPECT_EQ(s->resultIDs(kBill), (QStringList{"0005", "0004"}));
    EXPECT_EQ(form.qryS()->rowCount(), 2);
}

// One row of the state table: the contact state written, whether automatic replacement is on, the
// answer given, and whether the replacement question is expected and a new expert drawn.
struct StateCase {
    const char* name;
    const char* state;
    bool autoReplacement;
    PromptService::Answer answer;
    bool asks;
    bool replaced;
};

// Parameterised over engine and case. The bill needs one economic expert and already has 0001
// drawn, leaving two experts to replace from.
class StateEditTest : public DrawTestOn<std::tuple<DbEngine, StateCase>> {
protected:
    void SetUp() override {
        DrawTestOn::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* id : {"0001", "0002", "0003"})
            s->expert({.id = id, .cls = "经济类"});
        s->project(kBill, QDateTime(QDate(2026, 5, 20), QTime(9, 30)));
        s->demand(kBill, "经济类", {}, {}, {}, 1);
        s->drawn(kBill, "0001", "经济类");
    }
    RecordingDesktop desktop;
};

TEST_P(StateEditTest, AFailedContactAsksForAReplacement) {
    const StateCase& c = std::get<1>(GetParam());
    s->setAutoReplacement(c.autoReplacement);
    TFormRandom form(nullptr, kBill);
    services.prompt.answers = {c.answer};
    // Calls the grid's state-column handler directly for row 0, as an edit in that column would.
    form.dbgrdhColumns5UpdateData(0, QString::fromUtf8(c.state));
    // Asking counts only if the first prompt carries the replacement question's title.
    const bool asked =
        !services.prompt.shown.isEmpty() && services.prompt.shown.first().title == "是否自动补抽？";
    EXPECT_EQ(asked, c.asks);
    EXPECT_EQ(s->scalar("select state from ProjectList where expertID = '0001'").toString(),
              QString::fromUtf8(c.state));
    EXPECT_EQ(s->resultIDs(kBill).size(), c.replaced ? 2 : 1);
    EXPECT_EQ(form.qryS()->rowCount(), c.replaced ? 2 : 1);
    if (c.replaced) {
        EXPECT_EQ(s->resultColumn(kBill, "sms").last(), "自动补抽");
    }
}

// Agreed and not-yet-contacted states never ask. 出差 asks and replaces only on Yes. 没时间 with
// automatic replacement off still asks but draws nobody.
const StateCase kStateCases[] = {
    {"Agreed", "同意参加评标", true, PromptService::Answer::Yes, false, false},
    {"NotYetContacted", "待联系", true, PromptService::Answer::Yes, false, false},
    {"AwayAnsweredYes", "出差", true, PromptService::Answer::Yes, true, true},
    {"AwayAnsweredNo", "出差", true, PromptService::Answer::No, true, false},
    {"NoTimeWithReplacementOff", "没时间", false, PromptService::Answer::Yes, true, false},
};
PANELPICK_CASES_ON_EVERY_ENGINE(StateEditTest, kStateCases);

TEST_P(DrawWindowTest, AStateChosenInTheGridIsWrittenWhenTheWindowCloses) {
    s->drawn(kBill, "0003", "经济类");
    TFormRandom form(nullptr, kBill);
    // Column ICNO is editable while Mobile is not; the edit stays in the model until Close writes
    // it.
    const QModelIndex state = form.qryS()->index(0, form.qryS()->fieldColumn("ICNO"));
    ASSERT_TRUE(form.qryS()->flags(state) & Qt::ItemIsEditable);
    EXPECT_FALSE(form.qryS()->flags(form.qryS()->index(0, form.qryS()->fieldColumn("Mobile"))) &
                 Qt::ItemIsEditable);
    form.show();
    form.qryS()->setData(state, "临时说明");
    form.btnClose->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(s->scalar("select ICNO from ProjectList where expertID = '0003'").toString(),
              "临时说明");
}

TEST_P(DrawWindowTest, TheNotificationSpeaksTheOfficesTextAndCallsWhomTheUserChose) {
    // The office text comes from the COMSET keys of Config.Ini in the program home; the window
    // combines them with the project's start date, time and KBDD into the text checked below.
    s->db().home().write("Config.Ini", "[COMSET]\nstr1=A\nstr2=B\nstr3=C\n");
    ASSERT_TRUE(s->db().exec("update project set KBDD = 'P' where BillID = ?", {kBill}));
    TFormRandom empty(nullptr, kBill);
    empty.btnTEL->trigger();
    EXPECT_EQ(prompt.last(), "没有抽取专家记录，请抽取专家后再进行语音通知！");

    s->drawn(kBill, "0001", "经济类");
    s->drawn(kBill, "0002", "经济类");
    ASSERT_TRUE(
        s->db().exec("update ProjectList set state = '同意参加评标' where expertID = '0002'"));
    TFormRandom form(nullptr, kBill);
    FakeExchange card;
    const VoiceCard::Ports ports{&card, &card, &card};
    // The port table lives on this stack frame, so it is cleared at the end of the test.
    VoiceCard::setPorts(&ports);
    // What the notification window was given, while it is open.
    QStringList queue;
    QString text, bill;
    // Runs while the notification window is open, copying its dial queue, text and bill before it
    // closes.
    auto seen = [&](QWidget* window) {
        auto* tel = qobject_cast<Tmain*>(window);
        ASSERT_TRUE(tel);
        queue = tel->queue();
        text = tel->mmoText->toPlainText();
        bill = tel->BillID;
    };
    // Yes puts every drawn expert in the dial queue; No, below, leaves out 0002, the one marked as
    // agreed.
    prompt.answers = {PromptService::Answer::Yes};
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnTEL->trigger(); }, seen), "电话通知");
    EXPECT_EQ(form.notificationText(), "A2026/5/20，开标时间：09:30:00BPCC");
    EXPECT_EQ(text, form.notificationText());
    EXPECT_EQ(bill, kBill);
    EXPECT_EQ(queue, (QStringList{DrawScenario::mobileOf("0001"), DrawScenario::mobileOf("0002")}));
    EXPECT_EQ(form.dialQueue(), queue);
    prompt.answers = {PromptService::Answer::No};
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnTEL->trigger(); }, seen), "电话通知");
    EXPECT_EQ(queue, QStringList{DrawScenario::mobileOf("0001")});
    VoiceCard::setPorts(nullptr);
}

TEST_P(DrawWindowTest, PrintingWaitsUntilTwoHoursBeforeTheStart) {
    s->drawn(kBill, "0001", "经济类");
    TFormRandom form(nullptr, kBill);
    // The start is 09:30, so 07:30 is exactly two hours before and still refused; one second
    // later, printing goes on to the save question.
    services.clock.at = QDateTime(QDate(2026, 5, 20), QTime(7, 30));
    form.btnPrint->trigger();
    EXPECT_EQ(prompt.last(), "时间未到，不能打印");
    EXPECT_EQ(prompt.shown.size(), 1);

    services.clock.at = QDateTime(QDate(2026, 5, 20), QTime(7, 30, 1));
    // Cancel at the save question stops there.
    prompt.answers = {PromptService::Answer::Cancel};
    form.btnPrint->trigger();
    ASSERT_EQ(prompt.shown.size(), 2);
    EXPECT_EQ(prompt.shown.last().title, "保存提示");
    // The probe counts only report runs from here on; answering No prints one report, not the
    // everyone variant.
    ReportProbe reports;
    prompt.answers = {PromptService::Answer::No};
    form.btnPrint->trigger();
    EXPECT_FALSE(form.printsEveryone());
    EXPECT_EQ(reports.runs.size(), 1);
}

TEST_P(DrawWindowTest, TheMessageProgramIsStartedFromTheProgramsOwnFolder) {
    TFormRandom empty(nullptr, kBill);
    empty.btnSmsSend->trigger();
    EXPECT_EQ(prompt.last(), "没有抽取专家记录，请抽取专家后再进行短信通知！");

    s->drawn(kBill, "0001", "经济类");
    TFormRandom form(nullptr, kBill);
    form.btnSmsSend->trigger();
    // With no program at sms/smsservice, the window names the missing path and starts nothing.
    EXPECT_TRUE(prompt.last().contains("sms/smsservice")) << prompt.last().toStdString();
    EXPECT_TRUE(desktop.started.isEmpty());

    const QString program = s->db().home().path("sms/smsservice");
    s->db().home().write("sms/smsservice", "#!/bin/sh\n");
    // Once the script is executable by its owner, the window starts it with the bill as its
    // argument and shows no prompt.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int shown = prompt.shown.size();
    form.btnSmsSend->trigger();
    EXPECT_EQ(prompt.shown.size(), shown);
    EXPECT_EQ(desktop.started, QStringList{program + " " + kBill});
}

TEST_P(DrawWindowTest, DetailsAreShownOnlyToUsersWithTheRight) {
    // The clerk's chkShow is false, so name and TEL stay hidden, Mobile stays shown, and the show
    // button is refused.
    ASSERT_TRUE(
        s->db().exec("insert into UserName (UserName, chkShow) values ('clerk', ?)", {false}));
    s->drawn(kBill, "0001", "经济类");
    s->db().dm().setCurrentUser("clerk");
    TFormRandom form(nullptr, kBill);
    EXPECT_FALSE(columnShown(form, "expertName"));
    EXPECT_FALSE(columnShown(form, "TEL"));
    EXPECT_TRUE(columnShown(form, "Mobile"));
    form.btnShow->click();
    EXPECT_EQ(prompt.last(), "没有权限对此功能进行操作，请联系管理员！");
    EXPECT_FALSE(columnShown(form, "expertName"));

    s->db().dm().setCurrentUser("admin");
    form.btnShow->click();
    EXPECT_EQ(form.btnShow->text(), "隐藏详细信息");
    EXPECT_TRUE(columnShown(form, "expertName"));
    EXPECT_TRUE(columnShown(form, "TEL"));
    form.btnShow->click();
    EXPECT_EQ(form.btnShow->text(), "显示详细信息");
    EXPECT_FALSE(columnShown(form, "TEL"));
}

TEST_P(DrawWindowTest, F6ShowsTheLastCandidateQueryWithItsValues) {
    TFormRandom form(nullptr, kBill);
    form.btnFirstRandom->trigger();
    QString sql;
    int rows = -1;
    const QString caption = ModalProbe::captionOpenedBy(
        [&] {
            // F6 is sent to the grid, not to the form.
            QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
            QApplication::sendEvent(form.dbgrdh, &f6);
        },
        [&](QWidget* w) {
            auto* check = qobject_cast<TCheckSysForm*>(w);
            ASSERT_NE(check, nullptr);
            sql = check->mmo1->toPlainText();
            rows = check->dbgrd1->model()->rowCount();
        });
    EXPECT_EQ(caption, "抽取系统检查");
    // The last candidate query must carry the class value inline.
    EXPECT_TRUE(sql.contains("'经济类'")) << sql.toStdString();
    EXPECT_EQ(rows, 2);

    // Without the right to details, the check hides what the grid hides.
    ASSERT_TRUE(
        s->db().exec("insert into UserName (UserName, chkShow) values ('clerk', ?)", {false}));
    s->db().dm().setCurrentUser("clerk");
    QStringList shown;
    ModalProbe::captionOpenedBy([&] { form.showCheckWindow(); },
                                [&](QWidget* w) {
                                    auto* check = qobject_cast<TCheckSysForm*>(w);
                                    ASSERT_NE(check, nullptr);
                                    for (int c = 0; c < check->dbgrd1->model()->columnCount(); ++c)
                                        if (!check->dbgrd1->isColumnHidden(c))
                                            shown << form.qryS()->record().fieldName(c).toLower();
                                });
    EXPECT_FALSE(shown.contains("expertname"));
    EXPECT_FALSE(shown.contains("tel"));
    EXPECT_TRUE(shown.contains("mobile"));
}

TEST_P(DrawWindowTest, ASupplementaryDrawNeedsAResultFirst) {
    TFormRandom form(nullptr, kBill);
    // Without a result the supplementary draw opens nothing and prompts; once one expert is drawn,
    // it opens the count input.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnBC->trigger(); }), "");
    EXPECT_EQ(prompt.last(), "没有抽取专家记录，请点击专家抽取按纽！");
    s->drawn(kBill, "0001", "经济类");
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnBC->trigger(); }), "请输入补抽人数");
}

PANELPICK_ON_EVERY_ENGINE(DrawWindowTest);

} // namespace
