/*
 * Checks CallEngine against a fake exchange that records every card, call-progress and speech call
 * with its time, and a host that records the grid, messages and queue. The tests cover the order
 * of start-up and shutdown calls, how a failed start is reported, and how lines that may not dial
 * are shown. They also cover dialling on every reported line, a line's one-second rest after a
 * hang-up, and dialling in polarity mode. Most tests loop over cases, calling SetUp again so each
 * case starts from a fresh fixture.
 */
#include "PhoneTest.h"

#include "ConfigIni.h"

namespace {

class CallEngineTest : public PhoneTest {};

// Start-up must load, check and enable the card before call progress starts. Each channel is then
// readied in turn, speech is set up and attached to every channel, and reading begins. Shutdown
// undoes speech on each channel before the card is disabled and the driver freed.
TEST_F(CallEngineTest, StartUpAndShutDownWorkTheCardInOrder) {
    for (bool polarity : {false, true}) {
        SCOPED_TRACE(polarity);
        SetUp();
        setPolarity(polarity);
        ASSERT_TRUE(ConfigIni::writeBool("COMSET", "ToneAllLines", true));
        ASSERT_TRUE(start(2));
        EXPECT_EQ(
            ex.callTexts(),
            (QStringList{"LoadDRV()", "CheckValidCh()", "EnableCard(2, 51200)", "Sig_Init(0)",
                         "StartSigCheck(0)", "InitDtmfBuf(0)", "CheckChType(0)", "StartSigCheck(1)",
                         "InitDtmfBuf(1)", "CheckChType(1)", "Sayline_Init()",
                         "Sayline_GetTotalTTSChannel()", "Sayline_AddTTSToChannel(0)",
                         "Sayline_AddTTSToChannel(1)", "NewReadPass(0)"}));
        EXPECT_EQ(host.serial, QString::number(FakeExchange::kSerial));
        // Three grid rows: one for the headers and one for each of the two lines.
        EXPECT_EQ(host.grid.size(), 3);
        EXPECT_EQ(host.headers, (QStringList{"通道序号", "通道类型", "通道状态", "通道内容"}));
        // The first column's width is not checked.
        EXPECT_EQ(host.widths.mid(1), (QList<int>{60, 60, 200}));
        ex.calls.clear();
        engine->CloseCard();
        EXPECT_EQ(ex.callTexts(),
                  (QStringList{"Sayline_StopPlayText(0)", "Sayline_DelTTSFromChannel(0)",
                               "Sayline_StopPlayText(1)", "Sayline_DelTTSFromChannel(1)",
                               "Sayline_Release()", "DisableCard()", "FreeDRV()"}));
    }
}

TEST_F(CallEngineTest, ACardThatDoesNotStartIsReported) {
    struct Case {
        bool polarity;
        int load;
        int enable;
        const char* message;
        const char* terminated;
    };
    // A load result of -7 fails the driver load, and an enable result of 1 fails the card. A
    // failed load shows a message in tone mode but closes the window in polarity mode; a failed
    // enable closes it in both.
    for (const Case& k :
         {Case{false, -7, 0, "提示|加载板卡失败，请确定已安装对应语音卡或者语音卡识别成功.", ""},
          Case{true, -7, 0, "", "驱动加载失败!"}, Case{false, 0, 1, "", "初始化卡失败!"},
          Case{true, 0, 1, "", "初始化卡失败!"}}) {
        SCOPED_TRACE(testing::Message() << k.polarity << k.load << k.enable);
        SetUp();
        setPolarity(k.polarity);
        ex.loadResult = k.load;
        ex.enableResult = k.enable;
        host.queue = {kA};
        EXPECT_FALSE(start());
        EXPECT_EQ(host.messages.join(""), k.message);
        EXPECT_EQ(host.terminated, k.terminated);
        EXPECT_FALSE(ex.callTexts().contains("Sig_Init(0)"));
        // The window stays open in tone mode: ticks and the close do nothing.
        tick(5);
        engine->CloseCard();
        EXPECT_FALSE(ex.callTexts().contains("OffHook(0)"));
        EXPECT_FALSE(ex.callTexts().contains("FreeDRV()"));
    }
}

TEST_F(CallEngineTest, LinesThatCannotDialAreShownWhy) {
    struct Case {
        bool polarity;
        bool allLines;
        int speechChannels;
        QList<int> types;
        QList<QStringList> rows; // column 1, 2 after a tick, 3
    };
    const QStringList free{"外线通道", "空闲", ""};
    const QStringList inside{"内线通道", "无效", "本通道不能作为呼出通道"};
    const QStringList loose{"通道悬空", "无效", "本通道不能作为呼出通道"};
    const QStringList closed{"外线通道", "无效", "手工关闭通道"};
    const QStringList noSpeech{"外线通道", "无效", "本通道没有语音资源，不能作为呼出通道"};
    // Type 1 is an outside line, 0 inside and 5 loose. Tone mode without ToneAllLines closes every
    // outside line but the first. A line whose index is at or above the speech channel count has
    // no speech, but an inside line shows as inside even then.
    const QList<Case> cases{
        {false, false, -1, {1, 1, 0, 5}, {free, closed, inside, loose}},
        {false, true, -1, {1, 1, 0, 5}, {free, free, inside, loose}},
        {true, false, -1, {1, 1, 0, 5}, {free, free, inside, loose}},
        {true, false, 1, {0, 1, 1, 1}, {inside, noSpeech, noSpeech, noSpeech}},
        {false, true, 2, {1, 1, 1, 1}, {free, free, noSpeech, noSpeech}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.polarity << k.allLines << k.speechChannels);
        SetUp();
        setPolarity(k.polarity);
        ASSERT_TRUE(ConfigIni::writeBool("COMSET", "ToneAllLines", k.allLines));
        ex.types = k.types;
        ex.speechChannels = k.speechChannels;
        ASSERT_TRUE(start(4));
        tick();
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            // Row 0 holds the headers, so line c is in row c + 1.
            EXPECT_EQ(host.grid[c + 1][0], QStringLiteral("第%1通道").arg(c));
            EXPECT_EQ(host.grid[c + 1].mid(1), k.rows[c]);
        }
        // Numbers for every line: only the free ones dial.
        host.queue = {kA, kB, kC, "13800000004"};
        tick();
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ex.timesOf(QStringLiteral("OffHook(%1)").arg(c)).size(),
                      k.rows[c] == free ? 1 : 0)
                << c;
    }
}

TEST_F(CallEngineTest, EveryLineTheCardReportsDials) {
    setPolarity(true);
    for (int channels : {1, 8, 256}) {
        SCOPED_TRACE(channels);
        SetUp();
        setPolarity(true);
        ASSERT_TRUE(start(channels));
        // One grid row for each line the card reports, plus the header row.
        EXPECT_EQ(host.grid.size(), channels + 1);
        for (int c = 0; c < channels; ++c)
            host.queue << QStringLiteral("139%1").arg(c, 8, 10, QChar('0'));
        tick();
        EXPECT_TRUE(host.queue.isEmpty());
        // The grid is drawn before the tick's steps, so a change shows only on the next tick.
        EXPECT_EQ(host.grid[channels][2], "空闲") << "the grid shows the state before the tick";
        tick();
        EXPECT_EQ(host.grid[channels][2], "占用");
        EXPECT_EQ(host.grid[channels][3], QStringLiteral("线路%1拨打电话").arg(channels - 1));
        EXPECT_EQ(engine->table()[channels - 1].Phone,
                  QStringLiteral("139%1").arg(channels - 1, 8, 10, QChar('0')));
    }
}

// A line rests for a second after its hang-up; the other lines go on
// meanwhile, and the engine never waits.
TEST_F(CallEngineTest, OneLinesRestAfterAHangUpHoldsUpNoOther) {
    ASSERT_TRUE(ConfigIni::writeBool("COMSET", "ToneAllLines", true));
    ex.callees[kA] = {TonecheckPort::kBusy, 1000};
    ex.callees[kB] = {0, 0};
    ASSERT_TRUE(start(2));
    host.queue = {kA};
    tick();
    ASSERT_EQ(engine->table()[0].Phone, kA);
    ASSERT_TRUE(tickUntil([&] { return !ex.timesOf("HangUp(0)").isEmpty(); }, 20));
    const qint64 hungUp = ex.timesOf("HangUp(0)").value(0);
    // The failed number went back to the queue and line 1 took it at once.
    EXPECT_EQ(engine->table()[1].Phone, kA);
    EXPECT_EQ(ex.timesOf("OffHook(1)").value(0), hungUp);
    host.queue = {kB};
    tick(4);
    EXPECT_EQ(host.queue, QStringList{kB}) << "line 0 is still resting";
    EXPECT_TRUE(ex.timesOf("Sig_ResetCheck(0)").isEmpty());
    tick();
    // The reset comes exactly one second after the hang-up, on the fifth tick.
    EXPECT_EQ(ex.timesOf("Sig_ResetCheck(0)").value(0), hungUp + 1000);
    EXPECT_EQ(ex.timesOf("StartSigCheck(0)").last(), hungUp + 1000);
    EXPECT_EQ(engine->table()[0].Phone, kB) << "and dials again on the tick its rest ends";
    const QStringList calls = ex.callTexts();
    EXPECT_EQ(calls.indexOf("Sig_ResetCheck(0)") + 1, calls.lastIndexOf("StartSigCheck(0)"));
}

TEST_F(CallEngineTest, TheModeFollowsFJX) {
    setPolarity(true);
    ASSERT_TRUE(start(1));
    host.queue = {kA};
    tick();
    // In polarity mode, the dial string is sent with a ',' prefix and flags 0.
    EXPECT_TRUE(ex.callTexts().contains("Sig_StartDial(0, " + kA + ", ',', 0)"));
    // ToneModeSteps::afterChannels reloads the results; the polarity engine does not override it,
    // so nothing is reloaded here.
    EXPECT_EQ(host.reloads, 0);
}

} // namespace
