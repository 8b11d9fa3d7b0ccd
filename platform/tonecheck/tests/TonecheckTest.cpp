/*
 * Runs the library against a simulated card and exchange, driving it as the call engine does. The
 * Tonecheck fixture enables the card and attaches a SimulatedExchange whose scenarios give each
 * number its call. It then polls Sig_CheckDial every 200 ms of card running until a result or a
 * limit, and results are checked with their time after dialling ends. Other lines give no dial
 * tone, endless tone, echo of the caller's own speech, or bad arguments. On a failure the call
 * recordings are kept and their log is printed.
 */
#include "tonecheck/Tonecheck.h"
#include "LinecardFixture.h"
#include "carddriver/AlawSample.h"
#include "carddriver/CalleeVoice.h"
#include "carddriver/SimulatedExchange.h"
#include "speechcore/Speechcore.h"
#include "support/ReferenceAudio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using carddriver::CallScenario;
using carddriver::SimulatedExchange;

namespace {

constexpr int kChannel = 2;

// A line of the card with Tonecheck dialling on it; every call is recorded
// so that a failing case shows what was on the line.
class Tonecheck : public LinecardFixture {
protected:
    // Sig_Init comes after loadAndEnable, since the library works the card only once it is loaded
    // and enabled. Recordings go under the fixture's folder.
    void SetUp() override {
        LinecardFixture::SetUp();
        installCard();
        writeEgretIni();
        exchange_ = std::make_shared<SimulatedExchange>(8);
        records_ = folder_ + "/calls";
        std::filesystem::create_directories(records_);
        exchange_->setCallRecordFolder(records_);
        card_->setExchange(exchange_);
        loadAndEnable();
        ASSERT_EQ(Sig_Init(0), 0);
    }
    void TearDown() override {
        // The channel is hung up and the card run 40 ms before the folder is copied.
        if (HasFailure()) {
            // Keep the recordings and say where they are.
            // A case of a parameterised test is named "Case/Param": one folder.
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(name.begin(), name.end(), '/', '-');
            std::string kept = ::testing::TempDir() + "/tonecheck-" + name;
            // Clears a folder kept by an earlier failing run, so the copy does not meet its files.
            std::filesystem::remove_all(kept);
            HangUp(kChannel);
            runFor(40);
            std::filesystem::copy(records_, kept);
            std::ifstream log(kept + "/calls.log");
            std::stringstream text;
            text << log.rdbuf();
            ADD_FAILURE() << "calls on the line (A-law WAV, left: sent, right: heard) in " << kept
                          << ":\n"
                          << text.str();
        }
        LinecardFixture::TearDown();
    }
    // The number and the text are parsed as one scenario line; a parse error is shown and the test
    // stops.
    void scenario(const std::string& number, const std::string& text) {
        std::string error;
        auto line = CallScenario::parseCalls(number + " " + text, CallScenario{}, error);
        ASSERT_TRUE(line) << error;
        exchange_->addScenarioCalls(number, line->calls);
    }

    struct Outcome {
        int32_t result = SIG_WORKING;
        double seconds = 0; // from Sig_StartDial
    };
    // Seizes the line, dials and polls every 200 ms as the call engine does.
    Outcome call(const std::string& number, const char* prefix = ",", double limit = 90) {
        OffHook(kChannel);
        StartSigCheck(kChannel);
        EXPECT_EQ(Sig_StartDial(kChannel, number.c_str(), prefix, 0), 0);
        Outcome outcome;
        while (outcome.seconds < limit) {
            runFor(200);
            outcome.seconds += 0.2;
            outcome.result = Sig_CheckDial(kChannel);
            if (outcome.result != SIG_WORKING)
                break;
        }
        return outcome;
    }
    // The channel's tone periods held by the card, oldest first.
    static std::string toneBits() {
        uint16_t position = 0, count = 0;
        uint8_t area[512];
        ReadSigBuf(kChannel, &position, &count, area);
        std::string bits;
        for (uint16_t i = 0; i < count; ++i)
            bits += ((area[(position + i) % 512] >> (kChannel % 8)) & 1) ? '1' : '0';
        return bits;
    }
    // Sig_ResetCheck after the hang-up returns the channel to Idle; the card then runs 1 s before
    // anything else.
    void hangUp() {
        HangUp(kChannel);
        Sig_ResetCheck(kChannel);
        runFor(1000);
    }

    std::shared_ptr<SimulatedExchange> exchange_;
    std::string records_;
};

// Dialling ends about 3.1 s after Sig_StartDial: dial tone within 0.6 s, the
// 1 s pause of the prefix, eleven digits of 140 ms.
constexpr double kDialled = 3.1;

struct Case {
    const char* name;
    const char* scenario;
    int32_t result;
    double earliest; // seconds after dialling ends
    double latest;
};

class Outcomes : public Tonecheck, public ::testing::WithParamInterface<Case> {};

// dialled() shows that the digits reached the exchange, without the pause of the prefix.
TEST_P(Outcomes, ResultAndItsTime) {
    scenario("13800000009", GetParam().scenario);
    Outcome outcome = call("13800000009");
    EXPECT_EQ(exchange_->dialled(kChannel), "13800000009");
    EXPECT_EQ(outcome.result, GetParam().result);
    EXPECT_GE(outcome.seconds - kDialled, GetParam().earliest);
    EXPECT_LE(outcome.seconds - kDialled, GetParam().latest);
}

// The windows follow from the library's times: congestion needs two 1.4 s cycles; no answer comes
// 60 s and silence 20 s after dialling ends; the special information tone is found within 1.2 s.
// Voice answers come after the scenario's answer time plus the time for four irregular runs. A
// silent callee or the line's echo is expected to reach the 60 s no-answer result.
INSTANTIATE_TEST_SUITE_P(
    Lines, Outcomes,
    ::testing::Values(
        // Two whole 700 ms cycles, then the next burst.
        Case{"Busy", "busy", SIG_BUSY, 1.2, 2.2},
        Case{"Congestion", "congestion", SIG_BUSY, 2.6, 4.0},
        Case{"AnsweredWithPolarity", "answer 4000", SIG_CONNECTED, 3.6, 4.6},
        Case{"AnsweredByVoiceWithoutPolarity", "answer 4000 polarity off greeting 1500",
             SIG_CONNECTED, 4.2, 5.6},
        Case{"VoiceSoonAfterTheFirstRing", "answer 1500 polarity off greeting 1500", SIG_CONNECTED,
             1.6, 3.0},
        Case{"VoiceAfterPostDialDelay", "answer 3000 pdd 4000 polarity off greeting 1500",
             SIG_CONNECTED, 7.2, 8.6},
        // The library's own ring-back time, not five ring-back cycles (21 s).
        Case{"NobodyAnswered", "noanswer", SIG_NO_ANSWER, 59.8, 60.6},
        Case{"SilentCalleeWithoutPolarityIsNotAnAnswer", "answer 4000 polarity off", SIG_NO_ANSWER,
             59.8, 60.6},
        Case{"Silence", "unreachable", SIG_NO_SIGNAL, 19.8, 20.6},
        Case{"SpecialInformationTone", "sit", SIG_NO_SIGNAL, 0.0, 1.2},
        Case{"TurnedDownWhileRinging", "noanswer hangup ring6000", SIG_BUSY, 7.2, 8.4},
        Case{"EchoOfTheLineDoesNotAnswer", "noanswer echo -12", SIG_NO_ANSWER, 59.8, 60.6}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that gives no dial tone, or that never leaves its tone.
class FixedLine : public carddriver::TrunkExchange {
public:
    // The phase advances 450 of 8000 steps per sample, a 450-cycle sine over 8000 samples. An
    // on-hook line, or one built without tone, carries a constant byte.
    explicit FixedLine(bool tone) : tone_(tone) {}
    uint8_t carry(uint16_t, bool offHook, uint8_t) override {
        if (!offHook || !tone_)
            return 0x55;
        phase_ = (phase_ + 450) % 8000;
        return carddriver::AlawSample::encode(
            static_cast<int16_t>(7200 * std::sin(2 * M_PI * phase_ / 8000.0)));
    }
    bool ringing(uint16_t) const override { return false; }
    bool polarityReversed(uint16_t) const override { return false; }

private:
    bool tone_;
    uint32_t phase_ = 0;
};

// Without dial tone, timer 5 reaches 500 cs, about 5 s after Sig_StartDial.
TEST_F(Tonecheck, NoDialToneIsNoSignalAfterFiveSeconds) {
    card_->setExchange(std::make_shared<FixedLine>(false));
    Outcome outcome = call("13800000009");
    EXPECT_EQ(outcome.result, SIG_NO_SIGNAL);
    EXPECT_NEAR(outcome.seconds, 5.0, 0.3);
}

// The tone goes on through dialling; after the detection restart, 94 periods (about 3 s) of
// unbroken tone give no signal rather than an answer.
TEST_F(Tonecheck, DialToneThatStaysIsNoSignalNotAnAnswer) {
    card_->setExchange(std::make_shared<FixedLine>(true));
    Outcome outcome = call("13800000009");
    EXPECT_EQ(outcome.result, SIG_NO_SIGNAL);
    EXPECT_NEAR(outcome.seconds - kDialled, 3.2, 0.6);
}

// ",," and "12,3456" make the steps ",", ",", "12", ",", "3456"; the exchange records only the
// digits.
TEST_F(Tonecheck, PausesAndDigitRunsReachTheExchange) {
    scenario("123456", "answer 1000");
    Outcome outcome = call("12,3456", ",,");
    EXPECT_EQ(outcome.result, SIG_CONNECTED);
    EXPECT_EQ(exchange_->dialled(kChannel), "123456");
    // Three 1 s pauses and six digits on top of the dial tone and the answer.
    EXPECT_GE(outcome.seconds, 3.0 + 6 * 0.14 + 1.0);
}

// Once connected, Sig_CheckDial keeps its result while Sig_CheckBusy reads on and finds the busy
// tone after the hang-up. After hangUp the channel is Idle, so both checks give nothing.
TEST_F(Tonecheck, TheFirstResultIsKeptAndBusyToneAfterTheAnswerIsAHangUp) {
    scenario("13800000009", "answer 2000 hangup 5000");
    ASSERT_EQ(call("13800000009").result, SIG_CONNECTED);
    double seconds = 0;
    while (Sig_CheckBusy(kChannel) == 0 && seconds < 15) {
        runFor(200);
        seconds += 0.2;
        EXPECT_EQ(Sig_CheckDial(kChannel), SIG_CONNECTED) << "kept after the hang-up";
    }
    EXPECT_EQ(Sig_CheckBusy(kChannel), 1);
    // The callee hangs up 5 s after answering; two busy cycles follow.
    EXPECT_GE(seconds, 5.0 + 1.2);
    EXPECT_LE(seconds, 5.0 + 2.2);
    hangUp();
    EXPECT_EQ(Sig_CheckDial(kChannel), SIG_WORKING);
    EXPECT_EQ(Sig_CheckBusy(kChannel), 0);
}

// The call engine's notification as the speech engine says it, A-law.
const std::vector<uint8_t>& spokenMessage() {
    static const std::vector<uint8_t> message = [] {
        std::vector<uint8_t> alaw;
        // Of this process alone: ctest runs the cases side by side.
        std::string file =
            ::testing::TempDir() + "/tonecheck-message-" + std::to_string(getpid()) + ".ulaw";
        SpeechcoreHandle engine = Speechcore_Create();
        Speechcore_SetVoiceParam(engine, 0, SPEECHCORE_VOICE_SPEED, 45);
        Speechcore_SetVoiceParam(engine, 0, SPEECHCORE_VOICE_VOLUME, 100);
        Speechcore_OutputToFile(engine, file.c_str());
        Speechcore_AddText(engine, speechcore::test::toGbk(
                                       "您好，这里是评标专家抽取系统。您已被抽中参加明天上午九点"
                                       "的项目评标，同意参加请按1，不能参加请按2，重听请按9。")
                                       .c_str());
        if (Speechcore_Start(engine) == SPEECHCORE_OK)
            while (Speechcore_IsBusy(engine) == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Speechcore_Destroy(engine);
        for (int16_t sample : speechcore::test::decodeMulawFile(file))
            alaw.push_back(carddriver::AlawSample::encode(sample));
        std::filesystem::remove(file);
        return alaw;
    }();
    return message;
}

// While the caller speaks to the callee the hybrid returns some of it; that
// echo is no busy tone, and the callee's hang-up still is.
struct Echo {
    const char* name;
    const char* scenario;
    bool speech; // the speech engine's message, else voice-like syllables
    bool hangsUp;
};

class SpeakingCaller : public Tonecheck, public ::testing::WithParamInterface<Echo> {};

// The message reaches at least 25 s, by repeating the speech or by 8000 × 25 CalleeVoice samples,
// so it plays through every check. It starts after the answer. Sig_CheckBusy must stay 0 while it
// echoes back; where the callee hangs up at 8 s, it must then turn 1 by 12 s.
TEST_P(SpeakingCaller, EchoOfTheMessageIsNotBusy) {
    std::vector<uint8_t> message;
    if (GetParam().speech) {
        ASSERT_GT(spokenMessage().size(), 8000u * 5);
        while (message.size() < 8000u * 25)
            message.insert(message.end(), spokenMessage().begin(), spokenMessage().end());
    } else {
        carddriver::CalleeVoice voice(7);
        for (int n = 0; n < 8000 * 25; ++n)
            message.push_back(carddriver::AlawSample::encode(voice.next()));
    }
    scenario("13800000009", GetParam().scenario);
    ASSERT_EQ(call("13800000009").result, SIG_CONNECTED);
    ASSERT_GT(StartPlay(kChannel, message.data(), 0, static_cast<uint32_t>(message.size())), 0);
    // The callee hangs up 8 s after answering, just after this part.
    double seconds = 0;
    // Stops at 7.6 s, just before an 8 s hang-up; otherwise runs 20 s of echo alone.
    for (; seconds < (GetParam().hangsUp ? 7.6 : 20.0); seconds += 0.2) {
        runFor(200);
        ASSERT_EQ(Sig_CheckBusy(kChannel), 0) << "at " << seconds << " s: " << toneBits();
    }
    if (GetParam().hangsUp) {
        while (Sig_CheckBusy(kChannel) == 0 && seconds < 8 + 4.0) {
            runFor(200);
            seconds += 0.2;
        }
        EXPECT_EQ(Sig_CheckBusy(kChannel), 1) << toneBits();
    }
    StopPlay(kChannel);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SpeakingCaller,
    ::testing::Values(Echo{"VoiceAt30", "answer 1000 hangup 8000 echo -30", false, true},
                      Echo{"VoiceAt20", "answer 1000 hangup 8000 echo -20", false, true},
                      Echo{"VoiceAt10", "answer 1000 hangup 8000 echo -10", false, true},
                      Echo{"VoiceAt6", "answer 1000 echo -6", false, false},
                      Echo{"SpeechAt30", "answer 1000 hangup 8000 echo -30", true, true},
                      Echo{"SpeechAt20", "answer 1000 hangup 8000 echo -20", true, true},
                      Echo{"SpeechAt10", "answer 1000 hangup 8000 echo -10", true, true},
                      Echo{"SpeechAt6", "answer 1000 echo -6", true, false},
                      Echo{"SpeechAt0", "answer 1000 echo 0", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only Sig_CheckBusy is polled, and it carries the dialling on itself, so busy comes as soon as
// through Sig_CheckDial.
TEST_F(Tonecheck, BusyNumberIsBusyForTheHangUpCheckToo) {
    scenario("13800000009", "busy");
    OffHook(kChannel);
    ASSERT_EQ(Sig_StartDial(kChannel, "13800000009", ",", 0), 0);
    double seconds = 0;
    while (Sig_CheckBusy(kChannel) == 0 && seconds < 10) {
        runFor(200);
        seconds += 0.2;
    }
    EXPECT_EQ(Sig_CheckBusy(kChannel), 1);
    EXPECT_LE(seconds, kDialled + 2.2);
}

// The scenario's calls are used in turn: the first call meets busy, the second "answer 3000".
TEST_F(Tonecheck, SuccessiveCallsFollowTheNumbersList) {
    scenario("13800000009", "busy then answer 3000");
    EXPECT_EQ(call("13800000009").result, SIG_BUSY);
    hangUp();
    EXPECT_EQ(call("13800000009").result, SIG_CONNECTED);
}

// The shipped scenario gives the demonstration register's numbers their
// outcomes by the last digit.
struct Demo {
    const char* number;
    int32_t result;
};

class ShippedScenario : public Tonecheck, public ::testing::WithParamInterface<Demo> {};

TEST_P(ShippedScenario, DemoNumbersByLastDigit) {
    std::string error;
    ASSERT_TRUE(exchange_->loadScenarioFile(SHIPPED_SCENARIO, &error)) << error;
    EXPECT_EQ(call(GetParam().number).result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ShippedScenario,
    ::testing::Values(Demo{"13900000011", SIG_CONNECTED}, Demo{"13900000023", SIG_CONNECTED},
                      Demo{"13900000005", SIG_BUSY}, Demo{"13900000016", SIG_NO_ANSWER},
                      Demo{"13900000007", SIG_BUSY}, Demo{"13900000128", SIG_CONNECTED}));

struct BadCall {
    const char* name;
    int32_t (*call)();
};

class Arguments : public Tonecheck, public ::testing::WithParamInterface<BadCall> {};

TEST_P(Arguments, OutOfRangeIsRefused) {
    EXPECT_EQ(GetParam().call(), SIG_BAD_ARGUMENT);
}

// Each call breaks one rule: a non-zero mode, a channel outside 0-255, a null or empty number,
// pauses without a digit, a letter outside A-D, 65 characters of number or 17 of prefix, or
// non-zero flags.
INSTANTIATE_TEST_SUITE_P(
    Calls, Arguments,
    ::testing::Values(
        BadCall{"InitMode", [] { return Sig_Init(1); }},
        BadCall{"NegativeChannel", [] { return Sig_StartDial(-1, "1", nullptr, 0); }},
        BadCall{"Channel256", [] { return Sig_StartDial(256, "1", nullptr, 0); }},
        BadCall{"NullNumber", [] { return Sig_StartDial(0, nullptr, nullptr, 0); }},
        BadCall{"EmptyNumber", [] { return Sig_StartDial(0, "", nullptr, 0); }},
        BadCall{"OnlyPauses", [] { return Sig_StartDial(0, ",,", nullptr, 0); }},
        BadCall{"Letter", [] { return Sig_StartDial(0, "13x", nullptr, 0); }},
        BadCall{"LongNumber",
                [] { return Sig_StartDial(0, std::string(65, '1').c_str(), nullptr, 0); }},
        BadCall{"LongPrefix", [] { return Sig_StartDial(0, "1", ",,,,,,,,,,,,,,,,,", 0); }},
        BadCall{"Flags", [] { return Sig_StartDial(0, "1", nullptr, 1); }},
        BadCall{"CheckDial", [] { return Sig_CheckDial(256); }},
        BadCall{"CheckBusy", [] { return Sig_CheckBusy(-1); }},
        BadCall{"ResetCheck", [] { return Sig_ResetCheck(300); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An idle channel gives SIG_WORKING and 0; a 64-character number with a 16-character prefix sits
// at the limits and is accepted.
TEST_F(Tonecheck, IdleChannelReportsNothing) {
    EXPECT_EQ(Sig_CheckDial(kChannel), SIG_WORKING);
    EXPECT_EQ(Sig_CheckBusy(kChannel), 0);
    EXPECT_EQ(Sig_StartDial(kChannel, std::string(64, '1').c_str(), ",,,,,,,,,,,,,,,,", 0), 0);
    EXPECT_EQ(Sig_ResetCheck(kChannel), 0);
}

} // namespace
