/*
 * Tests the card trial window on a two-channel fake exchange with no database open. The cases
 * cover typing and deleting numbers, the speed and volume of every sentence taken from the latest
 * Config.Ini, re-queueing of busy or hung-up numbers, idling on an empty queue, and the window
 * ending when the driver fails to load.
 */
#include "FrmTelTest.h"
#include "PhoneWindowTest.h"
#include "TempHome.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kA = QStringLiteral("13900000001");
const QString kB = QStringLiteral("13900000002");

// The card trial on a two-line fake card, in a home of its own and with no
// database open at all.
class CardTrialWindowTest : public ::testing::Test {
protected:
    // Each call rewrites Config.Ini in the temporary home, so only the newest [COMSET] settings
    // remain.
    void config(const QByteArray& comset) { home.write("Config.Ini", "[COMSET]\n" + comset); }
    void open() {
        tel = std::make_unique<Tmaintest>();
        tel->show();
    }
    void type(const QString& number) {
        tel->edt1->setText(number);
        tel->btn1->click();
    }
    // Speed and volume of every sentence spoken so far, "speed/volume".
    QStringList voices() const {
        // Each recorded Sayline_StartPlayText call is split on ", ", and fields 3 and 4 are
        // joined. For example, ispeed=3 and iVolume=7 show up as "30/70".
        QStringList out;
        for (const QString& call : card.ex.callTexts())
            if (call.startsWith("Sayline_StartPlayText"))
                out << call.section(", ", 3, 3) + "/" + call.section(", ", 4, 4);
        return out;
    }

    TempHome home;
    TestServices services;
    // card is declared before tel, so the fake ports are installed before the window is built. The
    // window is destroyed before FakeCard restores the library ports.
    FakeCard card{services.clock, 2};
    std::unique_ptr<Tmaintest> tel;
};

TEST_F(CardTrialWindowTest, NumbersAreTypedIntoTheQueueAndTakenOut) {
    open();
    EXPECT_EQ(tel->windowTitle(), "电话通知");
    type(kA);
    type(kB);
    EXPECT_EQ(tel->queue(), (QStringList{kA, kB}));
    EXPECT_TRUE(tel->edt1->text().isEmpty());
    tel->btnDEL->click();
    // With no current row, btnDEL leaves both numbers in place.
    EXPECT_EQ(tel->queue().size(), 2) << "nothing was selected";
    tel->telebox->setCurrentRow(0);
    tel->btnDEL->click();
    EXPECT_EQ(tel->queue(), QStringList{kB});
}

// The settings are changed after the first sentence. Key 7 replays the message, and key 1 gives
// the thanks. Both later sentences carry 80/20, which shows that the settings are read again for
// each sentence.
TEST_F(CardTrialWindowTest, EverySentenceHasTheSpeedAndVolumeSavedLast) {
    config("ispeed=3\niVolume=7\n");
    card.ex.callees[kA] = {};
    open();
    type(kA);
    tel->btnStart->click();
    EXPECT_TRUE(tel->Timer1->isActive());
    ASSERT_TRUE(card.tickUntil(*tel, [&] { return card.ex.spoken(0).size() == 1; }));
    EXPECT_EQ(card.ex.spoken(0)[0],
              tel->notificationText() + "现在重新播放一次:" + tel->notificationText());
    // Changed while the window is open: the next sentence has it.
    config("ispeed=8\niVolume=2\n");
    card.ex.press(0, 7);
    card.tick(*tel, 2);
    card.ex.press(0, 1);
    card.tick(*tel, 2);
    ASSERT_EQ(card.ex.spoken(0).size(), 3);
    EXPECT_EQ(card.ex.spoken(0)[1],
              tel->notificationText() + "现在重新播放一次：" + tel->notificationText())
        << "a key other than 1, 2 and 9 starts the message again";
    EXPECT_EQ(card.ex.spoken(0)[2], "谢谢您的参加！再见!");
    EXPECT_EQ(voices(), (QStringList{"30/70", "80/20", "80/20"}));
    EXPECT_TRUE(tel->logLines().contains("状态为103，参加"));
}

TEST_F(CardTrialWindowTest, DefaultSpeedAndVolumeWithoutSettings) {
    card.ex.callees[kA] = {};
    open();
    type(kA);
    tel->btnStartClick();
    ASSERT_TRUE(card.tickUntil(*tel, [&] { return card.ex.spoken(0).size() == 1; }));
    // With no Config.Ini, both values fall back to the defaults, giving "50/100".
    EXPECT_EQ(voices(), QStringList{"50/100"});
}

// On a single line, kA comes back busy and goes to the end of the queue after kB. When kB is
// reached and the callee hangs up, kB is re-queued behind kA. Closing the window must free the
// driver and leave nothing behind: no database connection and no file except Config.Ini.
TEST_F(CardTrialWindowTest, AFailedOrHungUpNumberIsDialledAgainAndNothingIsWritten) {
    config("");
    card.ex.channels = 1;
    card.ex.callees[kA] = {TonecheckPort::kBusy, 1000};
    card.ex.callees[kB] = {};
    open();
    type(kA);
    type(kB);
    tel->btnStartClick();
    card.tick(*tel, 8);
    EXPECT_EQ(tel->queue(), (QStringList{kB, kA})) << "busy: queued again at the end";
    ASSERT_TRUE(card.tickUntil(*tel, [&] { return card.ex.spoken(0).size() == 1; }));
    card.ex.hangUpCallee(0);
    card.tick(*tel);
    EXPECT_EQ(tel->queue(), (QStringList{kA, kB})) << "hung up: queued again at the end";
    tel->reject();
    EXPECT_TRUE(card.ex.callTexts().contains("FreeDRV()"));
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files), QStringList{"Config.Ini"});
}

TEST_F(CardTrialWindowTest, AnEmptyQueueIsWaitedOn) {
    open();
    tel->btnStartClick();
    // 500 ticks (100 s of fake time) with an empty queue leave the window open, and channel 0
    // still shows idle.
    card.tick(*tel, 500);
    EXPECT_TRUE(tel->isVisible());
    EXPECT_EQ(tel->cell(1, 2), "空闲");
}

TEST_F(CardTrialWindowTest, WithoutTheDriverTheProgramEnds) {
    // A load result of 1 makes the trial show "驱动加载失败!" and close instead of staying on screen.
    card.ex.loadResult = 1;
    open();
    EXPECT_EQ(services.prompt.last(), "驱动加载失败!");
    EXPECT_FALSE(tel->isVisible());
}

} // namespace
