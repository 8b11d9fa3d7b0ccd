/*
 * Tests the notification window against each database engine under test, with a project whose
 * panel holds expert 0001. The cases cover the pages and channel grid after show, refusing to dial
 * without a project, a key-1 answer reaching the draw window while it is still open, a key-2
 * answer with or without an automatic replacement, the log being replaced at close, and the
 * start-up failure messages for each mode.
 */
#include "DrawTest.h"
#include "FrmRandom.h"
#include "FrmTel.h"
#include "ModalProbe.h"
#include "PhoneWindowTest.h"
#include "ResultListModel.h"
#include "TempHome.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

const QString kBill = QStringLiteral("PRJ00000001");
const QString kAgrees = DrawScenario::mobileOf("0001");

// The notification window over a project whose panel holds 0001, on a
// one-line fake card; each test may leave 0002 in the register for a
// replacement.
template <class Param> class NotificationOn : public DrawTestOn<Param> {
protected:
    void SetUp() override {
        // If the base setup skipped the test or hit a fatal failure, none of the project data is
        // written.
        DrawTestOn<Param>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        sc().project(kBill, QDateTime(QDate(2026, 5, 20), QTime(9, 30)));
        sc().expert({.id = "0001", .cls = "经济类"});
        sc().drawn(kBill, "0001", "经济类", "", "", "经济类");
    }

    DrawScenario& sc() { return *this->s; }
    ScriptedPrompt& prompt() { return this->services.prompt; }
    void config(const QByteArray& comset) {
        sc().db().home().write("Config.Ini", "[COMSET]\n" + comset);
    }
    // The window as the draw window hands it over, shown (the card started).
    std::unique_ptr<Tmain> open(const QStringList& queue = {kAgrees}) {
        auto tel = std::make_unique<Tmain>();
        tel->setQueue(queue);
        tel->setBillID(kBill);
        tel->mmoText->setPlainText(QStringLiteral("请参加评标"));
        tel->show();
        return tel;
    }
    // Dials the first number and waits for the callee to hear the text.
    void answerWith(Tmain& tel, int key) {
        // After the key is pressed, three more ticks give the engine time to act on it and write
        // the answer.
        tel.btn1Click();
        ASSERT_TRUE(card.tickUntil(tel, [&] { return card.ex.spoken(0).size() == 1; }));
        card.ex.press(0, key);
        card.tick(tel, 3);
    }
    QString stateOf(const QString& mobile) {
        return sc().scalar("select state from ProjectList where Mobile = ?", {mobile}).toString();
    }

    // The default is one channel, so the first number is always dialled on channel 0.
    FakeCard card{this->services.clock};
};

using NotificationWindowTest = NotificationOn<DbEngine>;

TEST_P(NotificationWindowTest, ShowsItsPagesAndTheChannelGridOnceShown) {
    // types {1, 0} makes channel 0 an outside line and channel 1 an inside line. After one tick,
    // the grid has a header row plus one row per channel, and channel 1 is marked unusable for
    // outgoing calls.
    card.ex.channels = 2;
    card.ex.types = {1, 0};
    auto tel = open({});
    EXPECT_EQ(tel->windowTitle(), "电话通知");
    EXPECT_EQ(tel->btn1->text(), "开始启动拔号");
    QStringList pages;
    for (int i = 0; i < tel->pages->count(); ++i)
        pages << tel->pages->tabText(i);
    EXPECT_EQ(pages, (QStringList{"语音卡拔号窗口", "电话号码清单", "语音卡日志", "语音通知文本"}));
    EXPECT_EQ(tel->pages->currentIndex(), 0);
    EXPECT_EQ(tel->label3->text(), QString::number(FakeExchange::kSerial));
    card.tick(*tel);
    const QStringList expected[] = {{"通道序号", "通道类型", "通道状态", "通道内容"},
                                    {"第0通道", "外线通道", "空闲", ""},
                                    {"第1通道", "内线通道", "无效", "本通道不能作为呼出通道"}};
    ASSERT_EQ(tel->stategrid->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(tel->cell(r, c), expected[r][c]) << r << "," << c;
    // Timer2 runs from the moment the window is created, while Timer1 waits for the dial button.
    EXPECT_TRUE(tel->Timer2->isActive());
    EXPECT_FALSE(tel->Timer1->isActive());
}

TEST_P(NotificationWindowTest, DiallingNeedsTheProjectsResult) {
    // No project is named here, so qry_ stays null and the click only prompts.
    Tmain tel;
    tel.show();
    tel.btn1Click();
    EXPECT_EQ(prompt().last(), "请先打开数据库！");
    EXPECT_EQ(prompt().shown.last().title, "提示信息");
    EXPECT_FALSE(tel.Timer1->isActive());
    EXPECT_TRUE(tel.btn1->isEnabled());

    auto opened = open();
    opened->btn1Click();
    EXPECT_TRUE(opened->Timer1->isActive());
    EXPECT_FALSE(opened->btn1->isEnabled());
}

TEST_P(NotificationWindowTest, AnAnswerWithKeyOneShowsInTheDrawWindowsList) {
    card.ex.callees[kAgrees] = {};
    TFormRandom draw(nullptr, kBill);
    prompt().answers = {PromptService::Answer::Yes};
    QString stateWhileOpen;
    // Triggering btnTEL opens the window modally, and the probe answers the key while it is open.
    // stateWhileOpen checks that the draw window's list is refreshed through resultsChanged before
    // the window closes.
    ModalProbe::captionOpenedBy([&] { draw.btnTEL->trigger(); },
                                [&](QWidget* window) {
                                    auto* tel = qobject_cast<Tmain*>(window);
                                    ASSERT_TRUE(tel);
                                    answerWith(*tel, 1);
                                    stateWhileOpen = draw.qryS()->value(0, "state").toString();
                                });
    EXPECT_EQ(stateOf(kAgrees), "同意参加评标") << prompt().texts().join("|").toStdString();
    EXPECT_EQ(stateWhileOpen, "同意参加评标");
    EXPECT_EQ(draw.qryS()->value(0, "state").toString(), "同意参加评标");
}

// A decline case: the AutoBC setting, whether a second expert 0002 of the same class exists, and
// the log line expected, if any.
struct Decline {
    const char* name;
    bool autoBC;
    bool candidateLeft;
    // The replacement's number joins the queue.
    bool replaced;
    const char* logLine;
};

class DeclineTest : public NotificationOn<std::tuple<DbEngine, Decline>> {};

TEST_P(DeclineTest, AnExpertWhoDeclinesMayBeReplaced) {
    const Decline& d = std::get<1>(GetParam());
    // AutoBC turns the automatic supplementary draw on or off through Config.Ini.
    config(d.autoBC ? "AutoBC=1\n" : "AutoBC=0\n");
    if (d.candidateLeft)
        sc().expert({.id = "0002", .cls = "经济类"});
    card.ex.callees[kAgrees] = {};
    auto tel = open();
    answerWith(*tel, 2);
    EXPECT_EQ(stateOf(kAgrees), "没时间");
    const QStringList replacement =
        d.replaced ? QStringList{DrawScenario::mobileOf("0002")} : QStringList{};
    // A replacement's mobile number becomes the whole queue, because 0001's number was taken out
    // when it was dialled.
    EXPECT_EQ(tel->queue(), replacement);
    EXPECT_EQ(sc().resultIDs(kBill),
              d.replaced ? QStringList({"0001", "0002"}) : QStringList{"0001"});
    if (*d.logLine) {
        EXPECT_TRUE(tel->logLines().contains(QString::fromUtf8(d.logLine))) << d.logLine;
    }
}

// A replacement comes only when AutoBC is on and 0002 exists. With no candidate, the log asks for
// a manual draw. With AutoBC off, the log says so.
const Decline kDeclines[] = {
    {"ReplacementJoinsTheQueue", true, true, true, ""},
    {"NoCandidateLeft", true, false, false, "符合条件专家不足,请通知结果后更改条件进行人工补抽"},
    {"ReplacementSwitchedOff", false, true, false, "自动补抽没有在系统中勾选"},
};

PANELPICK_CASES_ON_EVERY_ENGINE(DeclineTest, kDeclines);

TEST_P(NotificationWindowTest, TheLogIsSavedAtCloseEvenWithoutDialling) {
    // A leftover log from an earlier session must be fully replaced by this session's two lines.
    sc().db().home().write("语音卡日志.txt", "an earlier session's log\n");
    auto tel = open();
    tel->writeLog(QStringLiteral("第一行"));
    tel->writeLog(QStringLiteral("第二行"));
    tel->reject();
    EXPECT_EQ(QString::fromUtf8(sc().db().home().read("语音卡日志.txt")), "第一行\n第二行\n");
    EXPECT_TRUE(card.ex.callTexts().contains("FreeDRV()"));
    // After reject, the service timer is stopped and no dial command has reached the card.
    EXPECT_FALSE(tel->Timer2->isActive());
    for (const QString& call : card.ex.callTexts())
        EXPECT_FALSE(call.startsWith("Sig_StartDial")) << call.toStdString();
}

struct StartUpFailure {
    const char* name;
    bool polarity;
    int load;
    int enable;
    const char* message;
};

class StartUpFailureTest : public NotificationOn<std::tuple<DbEngine, StartUpFailure>> {};

TEST_P(StartUpFailureTest, TellsWhyTheCardCannotBeWorked) {
    const StartUpFailure& f = std::get<1>(GetParam());
    config(f.polarity ? "FJX=1\n" : "FJX=0\n");
    card.ex.loadResult = f.load;
    card.ex.enableResult = f.enable;
    auto tel = open();
    ASSERT_FALSE(prompt().shown.isEmpty());
    EXPECT_EQ(prompt().last(), QString::fromUtf8(f.message));
}

// In tone mode and polarity mode, a failed driver load gives different messages, and a failed card
// start gives a third one.
const StartUpFailure kFailures[] = {
    {"ToneModeWithoutDriver", false, 1, 0,
     "加载板卡失败，请确定已安装对应语音卡或者语音卡识别成功."},
    {"PolarityModeWithoutDriver", true, 1, 0, "驱动加载失败!"},
    {"CardDoesNotStart", false, 0, 1, "初始化卡失败!"},
};

PANELPICK_CASES_ON_EVERY_ENGINE(StartUpFailureTest, kFailures);

} // namespace

PANELPICK_ON_EVERY_ENGINE(NotificationWindowTest);
