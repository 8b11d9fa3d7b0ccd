/*
 * Tests the line-control, play-signal, channel-type and call-response exports against a software
 * card whose clock the test advances by hand. Each fixture installs a card with its own channel
 * types, writes an INI and loads the library. Time passes only through clock_ advances, with
 * FeedSigFunc run so the library reacts, so timings are checked to the 10 ms step. The answering
 * trunk supplies a fixed final answer per line so ForLog_CallResponse can be checked case by case.
 */
#include "LinecardFixture.h"
#include "carddriver/TrunkExchange.h"

#include <algorithm>

using carddriver::SoftCardConfig;

namespace {

// Channel 0 a user (extension) line, channel 1 a trunk.
class LineControlTest : public LinecardFixture {
protected:
    void SetUp() override {
        LinecardFixture::SetUp();
        SoftCardConfig config;
        config.channelTypes = {0, 1};
        installCard(config);
        writeEgretIni();
        loadAndEnable(2);
    }
    // Steps the clock by 10 ms, pumping, until `done` holds or `limitMs` passes; the time taken.
    template <typename Done> int64_t msUntil(Done done, int64_t limitMs = 20000) {
        // done is checked before each step, so a condition already true gives 0. Otherwise the
        // result is the elapsed time in 10 ms steps, and -1 if done still fails at the check made
        // at limitMs.
        for (int64_t ms = 0; ms <= limitMs; ms += 10) {
            if (done())
                return ms;
            clock_->advanceMillis(10);
            FeedSigFunc();
        }
        return -1;
    }
};

TEST_F(LineControlTest, RealRingCadenceIsJustOverOneSecondOnAndFourOff) {
    ASSERT_NE(FeedRealRing(0), 0);
    EXPECT_TRUE(card_->userRinging(0));
    // Two full cycles show the cadence repeats; the 30 ms margin allows three of msUntil's 10 ms
    // steps beyond the nominal 1 s and 4 s.
    for (int cycle = 0; cycle < 2; ++cycle) {
        int64_t ring = msUntil([&] { return !card_->userRinging(0); });
        EXPECT_GE(ring, 1000);
        EXPECT_LE(ring, 1030);
        int64_t pause = msUntil([&] { return card_->userRinging(0); });
        EXPECT_GE(pause, 4000);
        EXPECT_LE(pause, 4030);
    }
}

TEST_F(LineControlTest, PickingUpDuringThePauseAnswersAndStopsTheCadence) {
    FeedRealRing(0);
    card_->setHandsetOffHook(0, true);
    // Off-hook while the ring current flows is not reported as an answer.
    EXPECT_EQ(OffHookDetect(0), 0) << "ringing current is not an answer";
    msUntil([&] { return !card_->userRinging(0); });
    EXPECT_EQ(OffHookDetect(0), 0) << "still settling after the ring";
    // 200 ms after the ring stops, the off-hook is reported.
    clock_->advanceMillis(200);
    FeedSigFunc();
    EXPECT_EQ(OffHookDetect(0), 1);
    // Once the call is answered, no ring starts again within 10 s, longer than two full pauses.
    EXPECT_EQ(msUntil([&] { return card_->userRinging(0); }, 10000), -1);
}

TEST_F(LineControlTest, ShortOnHookIsAFlashReportedOnce) {
    card_->setHandsetOffHook(0, true);
    StartHangUpDetect(0);
    EXPECT_EQ(HangUpDetect(0), 0);
    card_->setHandsetOffHook(0, false);
    // Sixteen checks over 300 ms on hook all report 2 while the on-hook is still short.
    for (int ms = 0; ms <= 300; ms += 20) {
        EXPECT_EQ(HangUpDetect(0), 2) << ms;
        clock_->advanceMillis(20);
    }
    card_->setHandsetOffHook(0, true);
    // Going back off-hook turns the short on-hook into a flash, reported as 3 once before the
    // result returns to 0.
    EXPECT_EQ(HangUpDetect(0), 3);
    EXPECT_EQ(HangUpDetect(0), 0);
}

TEST_F(LineControlTest, OnHookLongerThanFlashIsAHangUpThatStays) {
    card_->setHandsetOffHook(0, true);
    StartHangUpDetect(0);
    card_->setHandsetOffHook(0, false);
    EXPECT_EQ(HangUpDetect(0), 2);
    // After 810 ms on hook the result turns to 1 and stays 1 even when the handset is lifted
    // again, until StartHangUpDetect clears it.
    clock_->advanceMillis(810);
    EXPECT_EQ(HangUpDetect(0), 1);
    card_->setHandsetOffHook(0, true);
    EXPECT_EQ(HangUpDetect(0), 1);
    StartHangUpDetect(0);
    EXPECT_EQ(HangUpDetect(0), 0);
}

TEST_F(LineControlTest, TrunksNeverReportAHangUp) {
    StartHangUpDetect(1);
    EXPECT_EQ(HangUpDetect(1), 0);
}

TEST_F(LineControlTest, OffHookSeizesTheTrunkAndHangUpReleasesIt) {
    EXPECT_NE(OffHook(1), 0);
    EXPECT_TRUE(card_->trunkSeized(1));
    EXPECT_NE(HangUp(1), 0);
    EXPECT_FALSE(card_->trunkSeized(1));
}

TEST_F(LineControlTest, ChannelsOutsideTheTablesAreRefused) {
    // -1 and 70000 are outside any channel number, and 256 is the first number beyond the tables;
    // each export refuses them with LC_BAD_ARGUMENT.
    for (int ch : {-1, 256, 70000}) {
        EXPECT_EQ(OffHook(ch), LC_BAD_ARGUMENT);
        EXPECT_EQ(CheckChType(ch), LC_BAD_ARGUMENT);
        EXPECT_EQ(StartPlaySignal(ch, 1), LC_BAD_ARGUMENT);
        EXPECT_EQ(GetDtmfCode(ch), LC_BAD_ARGUMENT);
        EXPECT_EQ(StartPlay(ch, "x", 0, 1), LC_BAD_ARGUMENT);
    }
    // Channel 5 passes the bounds check, so the driver's refusal shows as 0, not LC_BAD_ARGUMENT.
    EXPECT_EQ(OffHook(5), 0) << "a channel the card does not have is the driver's refusal";
}

TEST_F(LineControlTest, LoopedSignalRestartsWhenItsPassEnds) {
    card_->setPlayedAudioCapture(true);
    ASSERT_NE(StartPlaySignal(0, 2), 0);
    runFor(20000, 50); // tone 2 is 56000 bytes = 7 s; it must still be playing after 20 s
    EXPECT_EQ(CheckPlayEnd(0), 0);
    // At 8000 bytes a second, 20 s is about 160000 bytes, more than two passes of 56000, so at
    // least 155000 shows the tone looped.
    EXPECT_GE(card_->playedAudio(0).size(), 155000u);
    // Signal 0 stops the loop, and no audio is played in the following second.
    StartPlaySignal(0, 0);
    EXPECT_EQ(CheckPlayEnd(0), 1);
    size_t played = card_->playedAudio(0).size();
    runFor(1000);
    EXPECT_EQ(card_->playedAudio(0).size(), played);
}

class ChannelTypes : public LinecardFixture {};

TEST_F(ChannelTypes, AboveChannel128TheExtendedTableAnswers) {
    SoftCardConfig config;
    config.cardType = 30;
    config.channelTypes.assign(160, 1);
    // With 160 channels the count passes 128, beyond which load fetches the extended type table
    // for DSP card types; channels 128 and 129 are read from that table.
    config.channelTypes[128] = 0;
    config.channelTypes[129] = 3;
    installCard(config);
    writeIni("[SYSTEM]\nCardNo=1\nCardType=30\nIRQ=5\nMemAddr=D000\n[ADDRESS]\naddr01=300\n");
    ASSERT_EQ(LoadDRV(), 0);
    EXPECT_EQ(CheckValidCh(), 160);
    EXPECT_EQ(CheckChType(128), 0);
    EXPECT_EQ(CheckChType(129), 3);
    EXPECT_EQ(CheckChType(200), 0) << "beyond the card: the table's zero";
}

// A SIP trunk behind the card: each line's final answer is set by the test.
class AnsweringTrunk : public carddriver::TrunkExchange {
public:
    // carry always returns 0xD5, and the line never rings or reverses, so only callResponse varies
    // from line to line.
    uint8_t carry(uint16_t, bool, uint8_t) override { return 0xD5; }
    bool ringing(uint16_t) const override { return false; }
    bool polarityReversed(uint16_t) const override { return false; }
    std::string callResponse(uint16_t channel) const override {
        // Lines past the answers list, such as channel 3 here, have no answer.
        return channel < answers.size() ? answers[channel] : std::string();
    }
    std::vector<std::string> answers;
};

class CallResponse : public LinecardFixture {
protected:
    void SetUp() override {
        LinecardFixture::SetUp();
        installCard();
        trunk_ = std::make_shared<AnsweringTrunk>();
        // Channel 1 has an empty answer and channel 3 has none at all, so both read as 0 bytes.
        trunk_->answers = {"486 Busy Here", "", "603 拒绝"};
        card_->setExchange(trunk_);
        writeEgretIni();
        loadAndEnable(4);
    }
    std::shared_ptr<AnsweringTrunk> trunk_;
};

TEST_F(CallResponse, TheLinesAnswerIsCopiedWholeOrRefused) {
    struct Case {
        const char* name;
        int32_t ch;
        int32_t size;
        int32_t result;
        std::string text;
    };
    const std::string chinese = "603 拒绝";
    const int32_t chineseBytes = static_cast<int32_t>(chinese.size());
    for (const Case& k : {
             // The 13 bytes of "486 Busy Here" fit a size of 14 exactly and are refused at 13.
             Case{"busy", 0, 64, 13, "486 Busy Here"},
             Case{"exactly fits with its terminator", 0, 14, 13, "486 Busy Here"},
             Case{"one byte short", 0, 13, LC_BAD_ARGUMENT, ""},
             Case{"no answer from the far side", 1, 64, 0, ""},
             Case{"UTF-8 reason, counted in bytes", 2, 64, chineseBytes, chinese},
             Case{"a line the trunk knows nothing of", 3, 64, 0, ""},
             Case{"no room at all", 0, 0, LC_BAD_ARGUMENT, ""},
             Case{"negative channel", -1, 64, LC_BAD_ARGUMENT, ""},
             Case{"channel beyond the tables", 256, 64, LC_BAD_ARGUMENT, ""},
         }) {
        SCOPED_TRACE(k.name);
        // The buffer holds at least one byte, so the size-0 case still passes a valid pointer. It
        // is prefilled with 'x' so a missing terminator would show in the comparison.
        std::vector<char> buffer(static_cast<size_t>(std::max(k.size, 1)), 'x');
        EXPECT_EQ(ForLog_CallResponse(k.ch, buffer.data(), k.size), k.result);
        if (k.result >= 0) {
            EXPECT_EQ(std::string(buffer.data()), k.text);
        }
    }
    // A null buffer is refused even with room declared.
    EXPECT_EQ(ForLog_CallResponse(0, nullptr, 64), LC_BAD_ARGUMENT);
}

} // namespace
