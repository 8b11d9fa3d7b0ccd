/*
 * Tests the engine in polarity mode, with the FJX setting on. The fixture gives kA a callee with
 * the default behaviour and a ProjectList row. Each test ticks the engine, presses keys or hangs
 * up on the fake exchange, then checks the state written to ProjectList, the texts spoken, the
 * host's log, the card calls in order and the call log row. Looped tests call SetUp again for each
 * case, so every case starts on a fresh database, exchange and host.
 */
#include "PhoneTest.h"

namespace {

// Polarity mode: the callee answers 2 s after dialling (the line's
// polarity turns), the message plays for 8 s unless a key stops it.
class PolarityModeTest : public PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        if (HasFatalFailure())
            return;
        // Written before any test calls start, so it is in the settings before the engine is
        // built.
        setPolarity(true);
        ex.callees[kA] = {};
        resultRow(kA);
    }
    void answer() {
        // Step 101 is the step at which the tests press keys while the message plays. The default
        // limit of 1000 ticks leaves room for the 2 s answer.
        host.queue = {kA};
        ASSERT_TRUE(tickUntil([&] { return engine->table()[0].Step == 101; }));
    }
    // The line is idle only when it is back at step 0 and no number remains on it.
    bool idle() { return engine->table()[0].Step == 0 && engine->table()[0].Phone.isEmpty(); }
};

TEST_F(PolarityModeTest, KeysDecideWhatIsWrittenForTheCallee) {
    struct Case {
        int key;
        const char* state;
        QStringList keyLog;
        const char* sentence;
    };
    const QList<Case> cases{
        {1,
         "同意参加评标",
         {"线路0接收到按键信息1,电话是" + kA, "线路0接收到按键信息，按键为1"},
         "谢谢您的参加,再见!!"},
        {2, "不能参加", {"线路0接收到按键信息，按键为2"}, "谢谢!希望下次您能参加！再见!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // gtest has already run SetUp for the first case. Running it again is harmless because
        // SetUp resets the engine and database first.
        SetUp();
        ASSERT_TRUE(start());
        answer();
        ex.press(0, k.key);
        ASSERT_TRUE(tickUntil([&] { return idle(); }, 100));

        EXPECT_EQ(stateOf(kA), k.state);
        // The first spoken text is the notification repeated around the ",现在重新播放一次:" separator.
        // The second is the closing sentence for the key.
        EXPECT_EQ(ex.spoken(0), (QStringList{twice(",现在重新播放一次:"), k.sentence}));
        // host.states stays empty because this mode does not report the answer through
        // updateState.
        EXPECT_TRUE(host.states.isEmpty()) << "no supplementary draw in this mode";
        EXPECT_EQ(host.reloads, 1);
        const QStringList log = host.logFrom("线路0状态为开始呼叫用户");
        ASSERT_FALSE(log.isEmpty()) << host.log.join('\n').toStdString();
        EXPECT_TRUE(host.log.contains("目前SETP值为:500"));
        EXPECT_TRUE(log.contains("线路0极性反转值为0"));
        EXPECT_TRUE(log.contains("线路0电话已接通,语音播放中,电话是" + kA));
        const qsizetype keyAt = log.indexOf(k.keyLog.last());
        ASSERT_GE(keyAt, 0);
        // Checks that the expected key lines are adjacent and end at the one found. For key 1,
        // with two lines, keyAt - 1 starts the slice.
        EXPECT_EQ(log.mid(keyAt - k.keyLog.size() + 1, k.keyLog.size()), k.keyLog);
        EXPECT_EQ(log.last(), "线路0用户挂机，结束");
        const QStringList written{"*********************", "成功更新用户标记！",
                                  "*********************"};
        const qsizetype writtenAt = log.indexOf("成功更新用户标记！");
        // The success line sits between two asterisk rules. The lines two before and two after it
        // differ by key.
        EXPECT_EQ(log.mid(writtenAt - 1, 3), written);
        if (k.key == 1) {
            EXPECT_EQ(log[writtenAt - 2], "确认语音返回值0");
            EXPECT_EQ(log[writtenAt + 2], "线路0参加，修改数据库成功");
        } else {
            EXPECT_TRUE(log.contains("放弃语音返回值0"));
            EXPECT_TRUE(log.contains("状态为放弃"));
            EXPECT_EQ(log[writtenAt + 2], "线路0不参加，修改数据库成功,电话是" + kA);
        }
        const QStringList calls = ex.callTexts();
        const qsizetype dial = calls.indexOf("OffHook(0)");
        ASSERT_GE(dial, 1);
        // Unlike tone mode, the dial here comes before the 4 timer, and the dial string is ",".
        EXPECT_EQ(calls.mid(dial - 1, 4),
                  (QStringList{"StartSigCheck(0)", "OffHook(0)",
                               "Sig_StartDial(0, " + kA + ", ',', 0)", "StartTimer(0, 4)"}));
        EXPECT_TRUE(calls.contains("Sayline_StartPlayText(0, 0, 0, 45, 80, 0)"));
        EXPECT_TRUE(calls.contains("Sayline_StartPlayText(0, 0, 0, 45, 100, 0)"));

        const QList<CallLogEntry> rows = callLog();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].toneResult, "极性反转");
        EXPECT_EQ(rows[0].keyPressed, QString::number(k.key));
        EXPECT_EQ(rows[0].stateWritten, k.state);
    }
}

// Nine and any other key stop the message and start it again from the
// beginning.
TEST_F(PolarityModeTest, NineOrAnotherKeyStartsTheMessageAgain) {
    struct Case {
        int key;
        QStringList keyLog;
    };
    // Keys 9 and 5 log different lines, but both lead to the same replay.
    for (const Case& k :
         {Case{9, {"线路0接收到按键信息9,电话是" + kA, "线路0接收到按键信息，按键为9"}},
          Case{5, {"线路0接收到其他按键信息，按键为5"}}}) {
        SCOPED_TRACE(k.key);
        SetUp();
        ASSERT_TRUE(start());
        answer();
        ex.press(0, k.key);
        tick(2);
        EXPECT_EQ(ex.spoken(0),
                  (QStringList{twice(",现在重新播放一次:"), twice("现在重新播放一次：")}));
        const qsizetype keyAt = host.log.indexOf(k.keyLog.last());
        ASSERT_GE(keyAt, 0);
        EXPECT_EQ(host.log.mid(keyAt - k.keyLog.size() + 1, k.keyLog.size()), k.keyLog);
        EXPECT_TRUE(host.log.contains("用户未进行有效按键，重新播放"));
        EXPECT_EQ(ex.timesOf("Sayline_StopPlayText(0)").size(), 1);
        EXPECT_EQ(engine->table()[0].Step, 101);
        ex.press(0, 1);
        ASSERT_TRUE(tickUntil([&] { return idle(); }, 100));
        EXPECT_EQ(stateOf(kA), "同意参加评标");
        // Every key of the call is kept in order, joined by commas.
        EXPECT_EQ(callLog().value(0).keyPressed, QString::number(k.key) + ",1");
    }
}

TEST_F(PolarityModeTest, ACalleeWhoHangsUpWhileListeningIsNotComing) {
    ASSERT_TRUE(start());
    answer();
    tick(3);
    ex.hangUpCallee(0);
    ASSERT_TRUE(tickUntil([&] { return idle(); }, 100));
    EXPECT_EQ(stateOf(kA), "不能参加");
    // The busy tone that follows the callee's hang-up does not put the number back in the queue.
    EXPECT_TRUE(host.queue.isEmpty()) << "the busy tone after the hang-up does not requeue";
}

// The message runs to its end without a key: it starts again at once, and
// the third time the callee is written down as not coming; when a minute has
// passed since dialling began, as not answering.
TEST_F(PolarityModeTest, AMessageThatEndsWithoutAKey) {
    struct Case {
        qint64 speechMs;
        int runs;
        const char* state;
    };
    // Case 1: the answer comes at 2 s and three 8 s runs end at 10, 18 and 26 s, so the third end
    // writes "不能参加". Case 2: two 30 s runs end at 32 and 62 s, past a minute from dialling, so the
    // result is "无人接听".
    for (const Case& k : {Case{8000, 3, "不能参加"}, Case{30000, 2, "无人接听"}}) {
        SCOPED_TRACE(k.speechMs);
        SetUp();
        ex.speechMs = k.speechMs;
        ASSERT_TRUE(start());
        answer();
        ASSERT_TRUE(tickUntil([&] { return idle(); }, 1000));
        EXPECT_EQ(ex.spoken(0).mid(0, k.runs), QStringList(k.runs, twice(",现在重新播放一次:")));
        EXPECT_EQ(stateOf(kA), k.state);
    }
}

TEST_F(PolarityModeTest, NobodyAnsweringInAMinuteIsWrittenDown) {
    // This callee never answers, so the engine's own timeout must end the call.
    ex.callees[kA] = {0, 0};
    ASSERT_TRUE(start());
    host.queue = {kA};
    tick();
    const qint64 dialled = ex.timesOf("OffHook(0)").value(0);
    ASSERT_TRUE(tickUntil([&] { return idle(); }, 400));
    // The hang-up comes exactly 60000 ms (300 ticks) after the off-hook. The 400-tick limit leaves
    // room for that.
    EXPECT_EQ(ex.timesOf("HangUp(0)").value(0) - dialled, 60000);
    EXPECT_EQ(stateOf(kA), "无人接听");
    const QStringList log = host.logFrom("线路0通道超时!,电话是" + kA);
    EXPECT_EQ(log.mid(1, 3), (QStringList{"*********************", "成功更新用户标记！,电话是" + kA,
                                          "*********************"}));
    EXPECT_EQ(callLog().value(0).toneResult, "超时");
}

TEST_F(PolarityModeTest, ABusyToneBeforeTheAnswerRequeuesWithoutLimit) {
    ex.callees[kA] = {0, 0};
    ASSERT_TRUE(start());
    host.queue = {kA};
    // Each round lets the line dial, hangs up before any answer, checks that kA is back in the
    // queue, and waits until the line picks it up again. Five rounds show that no dial limit
    // applies.
    for (int i = 1; i <= 5; ++i) {
        tick(3);
        ex.hangUpCallee(0);
        tick();
        EXPECT_EQ(host.queue, QStringList{kA});
        ASSERT_TRUE(tickUntil([&] { return engine->table()[0].Step != 0; }, 10));
    }
    EXPECT_EQ(stateOf(kA), "待联系");
    EXPECT_EQ(callLog().value(0).toneResult, "忙音");
}

TEST_F(PolarityModeTest, AHangUpDuringTheClosingSentenceKeepsTheAnswer) {
    ASSERT_TRUE(start());
    answer();
    ex.press(0, 1);
    tick(2);
    // Step 999 plays the closing sentence after key 1. A hang-up there must leave the answer as
    // written.
    ASSERT_EQ(engine->table()[0].Step, 999);
    ex.hangUpCallee(0);
    ASSERT_TRUE(tickUntil([&] { return idle(); }, 100));
    EXPECT_EQ(stateOf(kA), "同意参加评标");
    EXPECT_TRUE(host.queue.isEmpty());
}

TEST_F(PolarityModeTest, TheWindowClosesOnTheFourHundredAndFirstIdleTick) {
    ASSERT_TRUE(start());
    // 400 idle ticks are 80 s of test time without a number, and the window is not yet closed.
    tick(400);
    EXPECT_EQ(host.closes, 0);
    EXPECT_FALSE(host.log.contains("二十秒中没有新的电话号码进入,退出抽取程序!"));
    tick();
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.log.last(), "二十秒中没有新的电话号码进入,退出抽取程序!");
    host.queue = {kA};
    // A number queued after the close is not dialled.
    tick(5);
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(ex.timesOf("OffHook(0)").isEmpty()) << "nothing is dialled after the close";
}

TEST_F(PolarityModeTest, ACallStartsTheIdleCountAfresh) {
    ASSERT_TRUE(start());
    // 300 idle ticks, a full call, then 300 more idle ticks: 600 in all but no close, because the
    // call restarts the count.
    tick(300);
    host.queue = {kA};
    ASSERT_TRUE(tickUntil([&] { return engine->table()[0].Step == 101; }));
    ex.press(0, 1);
    ASSERT_TRUE(tickUntil([&] { return idle(); }, 100));
    tick(300);
    EXPECT_EQ(host.closes, 0);
}

} // namespace
