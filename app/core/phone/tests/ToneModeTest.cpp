/*
 * Tests the engine in tone mode on channel 0. Unlike polarity mode, the answer reaches the window
 * through updateState, and each failed call is requeued until the dial limit is reached. Tests
 * queue a number and tick the engine, pressing keys or hanging up on the fake exchange. They then
 * check host.states, the host's log lines, ProjectList's dialcount, the card calls in order and
 * the call log rows. Looped tests call SetUp again for each case, so every case starts fresh.
 */
#include "PhoneTest.h"

namespace {

// Tone mode, channel 0 dialling: the callee answers after 2 s, the message
// plays for 8 s unless a key stops it.
class ToneModeTest : public PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        if (HasFatalFailure())
            return;
        // No ProjectList row is written here. Tests that need one call resultRow, and the kC test
        // relies on having none.
        ex.callees[kA] = {};
    }
    void answer() {
        host.queue = {kA};
        // Waits until the exchange holds the call and the line is at step 101, where keys are read
        // while the message plays.
        ASSERT_TRUE(tickUntil([&] { return ex.inCall(0) && engine->table()[0].Step == 101; }));
    }
    void answerThenPress(int key) {
        answer();
        ex.press(0, key);
    }
    bool idle() { return engine->table()[0].Step == 0 && engine->table()[0].Phone.isEmpty(); }
};

TEST_F(ToneModeTest, AnAnswerGoesToTheWindowAndTheLineIsFreedAfterTheClosingSentence) {
    struct Case {
        int key;
        const char* state;
        const char* logLine;
        const char* closingLog;
        const char* sentence;
    };
    // Key 1 goes from step 101 to 103 and then to 999. Key 2 goes from 101 to 102 and then to 999.
    // Both end on the closing sentence.
    for (const Case& k : {Case{1, "同意参加评标", "状态为101,准备跳转到103，按键为1",
                               "状态为103,准备跳转到999，参加", "谢谢您的参加！再见!"},
                          Case{2, "没时间", "状态为101,准备跳转到102，按键为2",
                               "状态为102，准备跳转到999，放弃", "谢谢!希望下次您能参加！再见!"}}) {
        SCOPED_TRACE(k.key);
        SetUp();
        resultRow(kA);
        ASSERT_TRUE(start());
        answerThenPress(k.key);
        ASSERT_TRUE(tickUntil([&] { return idle(); }));

        // Exactly one update is reported, and it carries the number that was called.
        EXPECT_EQ(host.states, (QList<QPair<QString, QString>>{{k.state, kA}}));
        EXPECT_EQ(ex.spoken(0), (QStringList{twice("现在重新播放一次:"), k.sentence}));
        const QStringList log =
            host.logFrom("状态为0，准备跳到到100,通道属性外呼，空闲，电话为" + kA);
        ASSERT_FALSE(log.isEmpty()) << host.log.join('\n').toStdString();
        EXPECT_EQ(log.mid(0, 4),
                  (QStringList{log[0], "状态为100，准备跳转到101,连接成功，电话为" + kA, k.logLine,
                               k.closingLog}));
        EXPECT_EQ(log.mid(4, 1),
                  QStringList{"状态为999，声音继续播放中，等待播放完成挂机或9次挂次"});
        EXPECT_EQ(log.mid(log.size() - 2),
                  (QStringList{"通道被复位，通道号：0", "状态为999，结束"}));
        // resultRow starts dialcount at 1, and the one dial made adds 1.
        EXPECT_EQ(dialCountOf(kA), 2);
        EXPECT_TRUE(host.queue.isEmpty());

        // The dial, the key and the hang-up, in the card's order.
        const QStringList calls = ex.callTexts();
        const qsizetype dial = calls.indexOf("OffHook(0)");
        ASSERT_GE(dial, 1);
        // In tone mode the 4 timer starts before the dial, and the dial string is ",,". Polarity
        // mode uses the reverse order.
        EXPECT_EQ(calls.mid(dial - 1, 4),
                  (QStringList{"StartSigCheck(0)", "OffHook(0)", "StartTimer(0, 4)",
                               "Sig_StartDial(0, " + kA + ", ',,', 0)"}));
        EXPECT_TRUE(calls.contains("Sayline_StartPlayText(0, 0, 0, 45, 100, 0)"));
        EXPECT_EQ(calls.last(), "HangUp(0)");

        const QList<CallLogEntry> rows = callLog();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].mobile, kA);
        EXPECT_EQ(rows[0].line, 0);
        // "20" is the tone result of an answered call. No recording is stored on the fake
        // exchange.
        EXPECT_EQ(rows[0].toneResult, "20");
        EXPECT_EQ(rows[0].keyPressed, QString::number(k.key));
        EXPECT_EQ(rows[0].stateWritten, k.state);
        EXPECT_LT(rows[0].startedAt, rows[0].endedAt);
        EXPECT_EQ(rows[0].recording, "");
    }
}

TEST_F(ToneModeTest, NineReplaysTheMessageThenAKeyStillCounts) {
    resultRow(kA);
    ASSERT_TRUE(start());
    answerThenPress(9);
    tick(2);
    EXPECT_EQ(ex.spoken(0), (QStringList{twice("现在重新播放一次:"), twice("现在重新播放一次：")}));
    EXPECT_TRUE(host.log.contains("状态为101,准备跳转到104，按键为9"));
    EXPECT_TRUE(host.log.contains("状态为104,跳转到101重进流程，重新放音"));
    ex.press(0, 1);
    ASSERT_TRUE(tickUntil([&] { return idle(); }));
    EXPECT_EQ(host.states, (QList<QPair<QString, QString>>{{"同意参加评标", kA}}));
    // The replay does not clear the earlier key, so 9 and 1 are both kept.
    EXPECT_EQ(callLog().value(0).keyPressed, "9,1");
}

TEST_F(ToneModeTest, AnotherKeyIsLoggedAndTheMessageGoesOn) {
    resultRow(kA);
    ASSERT_TRUE(start());
    answerThenPress(5);
    tick();
    EXPECT_TRUE(host.log.contains("状态为101，不作任何处理，按键为5"));
    // Key 5 does not stop playback: the line stays at 101 and only the first spoken text exists.
    EXPECT_FALSE(ex.callTexts().contains("Sayline_StopPlayText(0)"));
    EXPECT_EQ(engine->table()[0].Step, 101);
    EXPECT_EQ(ex.spoken(0).size(), 1);
}

// Each way a call can fail puts the number back at the end of the queue
// while its dial count is below CallCount + 1; the call record keeps the
// far side's answer where the trunk gives one.
TEST_F(ToneModeTest, EveryFailureRequeuesTheNumber) {
    struct Case {
        const char* name;
        std::function<void(FakeExchange&)> arrange;
        const char* logLine;
        const char* toneResult;
        const char* response;
    };
    const QList<Case> cases{
        {"busy",
         [](FakeExchange& ex) {
             ex.callees[kA] = {TonecheckPort::kBusy, 1000};
         },
         "状态为100，复位通道，遇忙、没人接听，没有信号,将号码加入列表重拔，电话为13800000001",
         "17", "486 Busy Here"},
        {"no answer",
         [](FakeExchange& ex) {
             ex.callees[kA] = {TonecheckPort::kNoAnswer, 1000};
         },
         "状态为100，复位通道，遇忙、没人接听，没有信号,将号码加入列表重拔，电话为13800000001",
         "19", "480 Temporarily Unavailable"},
        {"no signal, on a line that gives no answer",
         [](FakeExchange& ex) {
             ex.callees[kA] = {TonecheckPort::kNoSignal, 1000};
         },
         "状态为100，复位通道，遇忙、没人接听，没有信号,将号码加入列表重拔，电话为13800000001",
         "21", ""},
        {"nobody picks up in 60 s",
         [](FakeExchange& ex) {
             ex.callees[kA] = {0, 0};
         },
         "状态为100，超时了,复位通道，将号码加入列表重拔，电话为13800000001", "超时",
         "408 Request Timeout"},
        {"message ends without a key", [](FakeExchange&) {},
         "状态为101，声音放完了，没有接收到按键", "20", "200 OK"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        resultRow(kA);
        k.arrange(ex);
        // The exchange's response text is stored as sipResponse in the call log. An empty response
        // leaves that field empty.
        ex.responses[kA] = k.response;
        ASSERT_TRUE(start());
        // kB sits behind kA, so the queue reading {kB, kA} proves kA was taken, failed and was
        // appended again. 400 ticks cover the 300-tick timeout case.
        host.queue = {kA, kB};
        ASSERT_TRUE(tickUntil([&] { return host.queue == QStringList{kB, kA}; }, 400));
        EXPECT_TRUE(host.log.contains(k.logLine)) << host.log.join('\n').toStdString();
        // A requeued number reports no state and writes no state to the call log.
        EXPECT_TRUE(host.states.isEmpty());
        EXPECT_EQ(callLog().value(0).toneResult, k.toneResult);
        EXPECT_EQ(callLog().value(0).stateWritten, "");
        EXPECT_EQ(callLog().value(0).sipResponse, k.response);
    }
}

TEST_F(ToneModeTest, TheTimeoutFallsSixtySecondsAfterDiallingBegan) {
    ex.callees[kA] = {0, 0};
    resultRow(kA);
    ASSERT_TRUE(start());
    host.queue = {kA};
    tick();
    const qint64 dialled = ex.timesOf("OffHook(0)").value(0);
    ASSERT_TRUE(tickUntil([&] { return !ex.timesOf("HangUp(0)").isEmpty(); }, 400));
    EXPECT_EQ(ex.timesOf("HangUp(0)").value(0) - dialled, 60000);
}

TEST_F(ToneModeTest, TheDialLimitGivesUpAfterCallCountPlusOneDials) {
    struct Case {
        int callCount;
        int dialcountAfterDraw;
        int dials;
    };
    // Each failed dial adds 1 to dialcount, and the engine gives up once it reaches CallCount + 1,
    // checked after a dial. For example, {3, 1}: after the dials it reads 2, 3, 4, so 3 dials. {0,
    // 1} still dials once, ending at 2.
    for (const Case& k : {Case{3, 1, 3}, Case{3, 0, 4}, Case{0, 1, 1}, Case{0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << k.callCount << " " << k.dialcountAfterDraw);
        SetUp();
        setSetting("CallCount", k.callCount);
        ex.callees[kA] = {TonecheckPort::kNoAnswer, 1000};
        resultRow(kA, k.dialcountAfterDraw);
        ASSERT_TRUE(start());
        host.queue = {kA};
        ASSERT_TRUE(tickUntil([&] { return !host.states.isEmpty(); }, 500));
        EXPECT_EQ(host.states, (QList<QPair<QString, QString>>{{"联系不上", kA}}));
        EXPECT_EQ(ex.timesOf("Sig_StartDial(0, " + kA + ", ',,', 0)").size(), k.dials);
        // The final dialcount is the starting value plus every dial made.
        EXPECT_EQ(dialCountOf(kA), k.dialcountAfterDraw + k.dials);
        tick(10);
        EXPECT_TRUE(host.queue.isEmpty());
        // There is one call log row per dial, and only the last one carries "联系不上".
        EXPECT_EQ(callLog().size(), k.dials);
        EXPECT_EQ(callLog().last().stateWritten, "联系不上");
    }
}

// kC has no ProjectList row. Even with CallCount 0, five busy hang-ups leave it queued, report no
// state and leave the line's DialCount at 0.
TEST_F(ToneModeTest, ANumberTheProjectDoesNotKnowIsNeverGivenUp) {
    setSetting("CallCount", 0);
    ex.callees[kC] = {TonecheckPort::kBusy, 400};
    ASSERT_TRUE(start());
    host.queue = {kC};
    ASSERT_TRUE(tickUntil([&] { return ex.timesOf("HangUp(0)").size() == 5; }, 200));
    EXPECT_TRUE(host.states.isEmpty());
    EXPECT_EQ(host.queue, QStringList{kC});
    EXPECT_EQ(engine->table()[0].DialCount, 0);
}

TEST_F(ToneModeTest, ABusyToneBeforeTheAnswerRequeuesOrGivesUp) {
    struct Case {
        int callCount;
        const char* logLine;
        QStringList queue;
        int states;
    };
    // Here the callee hangs up after answering. With CallCount 3, dialcount 2 is below 4, so kA is
    // requeued. With CallCount 0, 2 is at or above 1, so the engine gives up and reports once.
    for (const Case& k :
         {Case{3, "外线直接挂机，或忙音，在本窗体复位，小于指定次数重新拔号", {kA}, 0},
          Case{0, "外线直接挂机，或忙音，在本窗体复位，大于等于指定次数不再拔号", {}, 1}}) {
        SCOPED_TRACE(k.callCount);
        SetUp();
        setSetting("CallCount", k.callCount);
        resultRow(kA);
        ASSERT_TRUE(start());
        answer();
        ex.hangUpCallee(0);
        tick();
        EXPECT_TRUE(host.log.contains(k.logLine));
        EXPECT_EQ(host.queue, k.queue);
        EXPECT_EQ(host.states.size(), k.states);
        EXPECT_TRUE(idle());
    }
}

TEST_F(ToneModeTest, AHangUpDuringTheClosingSentenceKeepsTheAnswer) {
    setSetting("CallCount", 0);
    resultRow(kA);
    ASSERT_TRUE(start());
    answerThenPress(1);
    tick(2);
    ASSERT_EQ(engine->table()[0].Step, 999);
    ex.hangUpCallee(0);
    ASSERT_TRUE(tickUntil([&] { return idle(); }, 20));
    EXPECT_EQ(host.states, (QList<QPair<QString, QString>>{{"同意参加评标", kA}}));
    EXPECT_TRUE(host.queue.isEmpty());
    // A hang-up during the closing sentence does not take the early-hang-up path.
    EXPECT_FALSE(host.log.join('\n').contains("外线直接挂机"));
}

TEST_F(ToneModeTest, TheClosingSentenceIsCutAfterTenTicks) {
    ex.speechMs = 60000;
    resultRow(kA);
    ASSERT_TRUE(start());
    answerThenPress(2);
    tick(2); // the key, then the closing sentence starts
    const qint64 closingFrom = ex.now;
    ASSERT_TRUE(tickUntil([&] { return idle(); }, 20));
    // With a 60 s closing sentence, the line is freed 10 ticks (2000 ms) after the sentence
    // starts.
    EXPECT_EQ(ex.now - closingFrom, 10 * 200);
}

TEST_F(ToneModeTest, TheDrawWindowsListIsReloadedOnEveryTick) {
    ASSERT_TRUE(start());
    tick(3);
    // Three ticks on an idle line give three reloads.
    EXPECT_EQ(host.reloads, 3);
}

} // namespace
