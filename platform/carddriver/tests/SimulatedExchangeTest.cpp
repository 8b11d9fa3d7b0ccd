/*
 * Drives SimulatedExchange on one channel the way a card would: one A-law code out and one back
 * per carry call, eight per millisecond, with a VirtualClock installed as the ClockService. The
 * fixture seizes the line and dials with spandsp DTMF. It then reads what comes back through
 * ToneBandDetector, which gives one tone verdict per 32 ms period, through DtmfDetector, or
 * through direct Fourier sums. Alongside the audio it checks the exchange's dialled, answered and
 * polarityReversed state. Scenarios are given as CallScenario text, which lets the tests cover
 * cadences, post-dial delay, per-call behaviour lists, scripted answers, keys, hang-ups, greeting,
 * echo and call recording.
 */
#include "carddriver/SimulatedExchange.h"
#include "carddriver/AlawSample.h"
#include "carddriver/ClockService.h"
#include "carddriver/DtmfDetector.h"
#include "carddriver/ToneBandDetector.h"
#include "carddriver/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

// The reference library's headers need their own order.
// clang-format off
#include <spandsp/telephony.h>
#include <spandsp/bit_operations.h>
#include <spandsp/logging.h>
#include <spandsp/super_tone_rx.h>
#include <spandsp/dtmf.h>
// clang-format on

using carddriver::AlawSample;
using carddriver::CallScenario;
using carddriver::SimulatedExchange;

namespace {

// One trunk of the exchange, driven sample by sample as the card would.
class ExchangeLine : public ::testing::Test {
protected:
    // Every carry call in these tests goes through this one channel.
    static constexpr uint16_t kChannel = 2;

    // Installs a virtual clock as the ClockService for each test and stores three scenarios.
    // TearDown removes the clock so it cannot outlive the fixture.
    void SetUp() override {
        clock_ = std::make_shared<carddriver::VirtualClock>();
        carddriver::ClockService::install(clock_);
        exchange_.addScenario("13800000003", scenarioOf("busy"));
        exchange_.addScenario("13800000004", scenarioOf("noanswer"));
        // Answers after 1000 ms, with key 5 at 500 and a hang-up at 3000, as the answer test below
        // checks.
        exchange_.addScenario("13800000001", scenarioOf("answer 1000 key 5@500 hangup 3000"));
    }
    void TearDown() override { carddriver::ClockService::install(nullptr); }

    static CallScenario scenarioOf(const std::string& text) {
        // The leading '0 ' makes the text a full number's line for parseLine. The result is
        // dereferenced unchecked, so every text passed here must parse.
        return CallScenario::parseLine("0 " + text)->second;
    }
    // What the card hears while it sends `sent` (then silence) for `ms`.
    std::vector<uint8_t> run(int ms, const std::vector<int16_t>& sent = {}, bool offHook = true) {
        std::vector<uint8_t> heard;
        // Each millisecond is eight carry calls at 8 kHz. Once sent runs out the card sends 0x55,
        // the silence named above, and every returned code is kept.
        for (size_t n = 0; n < static_cast<size_t>(ms) * 8; ++n) {
            uint8_t out = n < sent.size() ? AlawSample::encode(sent[n]) : 0x55;
            heard.push_back(exchange_.carry(kChannel, offHook, out));
        }
        return heard;
    }
    // Default spandsp level and timing for every digit, with no leading or trailing quiet.
    static std::vector<int16_t> dtmf(const std::string& digits) {
        dtmf_tx_state_t* tx = dtmf_tx_init(nullptr);
        dtmf_tx_put(tx, digits.c_str(), -1);
        std::vector<int16_t> out;
        int16_t block[160];
        for (int n; (n = dtmf_tx(tx, block, 160)) > 0;)
            out.insert(out.end(), block, block + n);
        dtmf_tx_free(tx);
        return out;
    }
    // The call-progress verdict of each 32 ms period, as a string of 0 and 1.
    static std::string tonePeriods(const std::vector<uint8_t>& audio) {
        carddriver::ToneBandDetector detector;
        std::string periods;
        // Samples returning a negative verdict add nothing; only those closing a period add a 0 or
        // 1.
        for (uint8_t code : audio)
            if (int verdict = detector.feed(AlawSample::decode(code)); verdict >= 0)
                periods += static_cast<char>('0' + verdict);
        return periods;
    }
    // 300 ms off hook before the digits, then the digits plus 200 ms, their length in ms being the
    // sample count over 8. The exchange must have collected exactly the number.
    void dial(const std::string& number) {
        run(300);
        run(static_cast<int>(dtmf(number).size() / 8) + 200, dtmf(number));
        ASSERT_EQ(exchange_.dialled(kChannel), number);
    }

    std::shared_ptr<carddriver::VirtualClock> clock_;
    SimulatedExchange exchange_{8};
};

TEST_F(ExchangeLine, SeizedLineHearsDialTone) {
    // 1000 ms holds 31 whole periods of 32 ms, and dial tone must fill every one of them.
    EXPECT_EQ(tonePeriods(run(1000)), std::string(31, '1'));
}

TEST_F(ExchangeLine, BusyNumberGivesTheBusyCadence) {
    dial("13800000003");
    std::string periods = tonePeriods(run(2800));
    // 350 ms on / 350 ms off is about 11 periods of each; the detector's
    // filter may stretch a burst by one period at the expense of the gap.
    std::vector<size_t> runs;
    // Runs are counted from the first gap on, and the run that reaches the end is never added, so
    // a cut tail is left out. The first counted run is skipped below because it may be cut too.
    for (size_t at = periods.find_first_of('0'); at < periods.size();) {
        size_t end = periods.find_first_not_of(periods[at], at);
        if (end == std::string::npos)
            break;
        runs.push_back(end - at);
        at = end;
    }
    ASSERT_GE(runs.size(), 5u) << periods;
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_GE(runs[i], 10u) << periods;
        EXPECT_LE(runs[i], 12u) << periods;
    }
    // A burst and its gap together make 700 ms, which over 32 ms is 21.875 periods.
    for (size_t i = 1; i + 2 < runs.size(); i += 2)
        EXPECT_NEAR(static_cast<double>(runs[i] + runs[i + 1]), 21.9, 1.0) << periods;
}

TEST_F(ExchangeLine, UnansweredNumberRingsBackOneSecondInFive) {
    dial("13800000004");
    std::string periods = tonePeriods(run(10000));
    // One second of ringback in five gives two seconds of tone in ten, 2 × 31.25 periods. The
    // 120-period silence, 3.84 s, fits only inside the four-second gap.
    size_t tone = std::count(periods.begin(), periods.end(), '1');
    EXPECT_NEAR(static_cast<double>(tone), 2 * 31.25, 3) << periods;
    EXPECT_NE(periods.find(std::string(120, '0')), std::string::npos) << periods;
    // An unanswered call leaves polarity unreversed.
    EXPECT_FALSE(exchange_.polarityReversed(kChannel));
}

TEST_F(ExchangeLine, AnswerReversesPolarityPressesTheKeyAndHangsUp) {
    dial("13800000001");
    // 1100 ms covers the 1000 ms answer delay with margin.
    run(1100);
    EXPECT_TRUE(exchange_.answered(kChannel));
    EXPECT_TRUE(exchange_.polarityReversed(kChannel));
    carddriver::DtmfDetector detector;
    std::string keys;
    // Adding the code to '0' reads codes 1 to 9 as their digits, which is enough for the single
    // key 5.
    for (uint8_t code : run(1000))
        if (int key = detector.feed(AlawSample::decode(code)))
            keys += static_cast<char>('0' + key);
    EXPECT_EQ(keys, "5");
    // About 4100 ms have now passed since dialling. That is past the 3000 ms hang-up even when
    // counted from the answer at 1000 ms, so the call has ended and polarity has returned.
    run(2000);
    EXPECT_FALSE(exchange_.answered(kChannel));
    EXPECT_FALSE(exchange_.polarityReversed(kChannel)) << "the callee hung up";
}

TEST_F(ExchangeLine, KeysAfterSpeechWaitForTheCallersVoice) {
    exchange_.addScenario("777", scenarioOf("answer 0 key 9@speech1000"));
    dial("777");
    run(200);
    ASSERT_TRUE(exchange_.answered(kChannel));
    auto keysIn = [&](const std::vector<uint8_t>& audio) {
        carddriver::DtmfDetector detector;
        std::string keys;
        for (uint8_t code : audio)
            if (int key = detector.feed(AlawSample::decode(code)))
                keys += static_cast<char>('0' + key);
        return keys;
    };
    // Three seconds of silence after the answer, three times the key's 1000 ms, must bring no key
    // while the caller says nothing.
    EXPECT_EQ(keysIn(run(3000)), "") << "nothing said yet";
    // 1.5 s of 300 Hz at amplitude 3000 stands for the caller's voice, and the key must follow
    // within the next 2000 ms.
    std::vector<int16_t> voice(8 * 1500);
    for (size_t n = 0; n < voice.size(); ++n)
        voice[n] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * 300 * n / 8000.0));
    EXPECT_EQ(keysIn(run(2000, voice)), "9");
}

// The runs of equal periods, as "1:31 0:125 ...", to read a cadence off.
std::vector<std::pair<char, size_t>> runsOf(const std::string& periods) {
    std::vector<std::pair<char, size_t>> runs;
    for (size_t at = 0; at < periods.size();) {
        // find_first_not_of gives npos on the last run; min turns that into the string's end, so
        // the tail run is counted here as well.
        size_t end = std::min(periods.find_first_not_of(periods[at], at), periods.size());
        runs.emplace_back(periods[at], end - at);
        at = end;
    }
    return runs;
}

// What a line carries after dialling, by behaviour: the tone periods of the
// first seconds and the whole cycle the cadence repeats in.
struct Outcome {
    const char* scenario;
    size_t onPeriods;  // a burst, in 32 ms periods (+-1)
    size_t offPeriods; // the gap after it
};

class Outcomes : public ExchangeLine, public ::testing::WithParamInterface<Outcome> {};

TEST_P(Outcomes, CarryTheirCadence) {
    exchange_.addScenario("600", scenarioOf(GetParam().scenario));
    dial("600");
    auto runs = runsOf(tonePeriods(run(8000)));
    // Skip the first (possibly cut) runs; look at a whole burst and its gap.
    size_t first = 0;
    // The condition moves first past 0 in any case, so the opening run is skipped even if it is a
    // tone. The first burst after it and the gap that follows are the ones compared.
    while (first < runs.size() && (runs[first].first != '1' || first < 1))
        ++first;
    ASSERT_LT(first + 1, runs.size()) << GetParam().scenario;
    EXPECT_NEAR(static_cast<double>(runs[first].second), GetParam().onPeriods, 1.0);
    EXPECT_NEAR(static_cast<double>(runs[first + 1].second), GetParam().offPeriods, 1.0);
}

// 'noanswer pdd 1500' expects a 31-period burst (1 s) and a 125-period gap (4 s). 'busy then
// noanswer' shows busy, because this is the number's first call.
INSTANTIATE_TEST_SUITE_P(Behaviours, Outcomes,
                         ::testing::Values(Outcome{"busy", 11, 11}, Outcome{"congestion", 22, 22},
                                           Outcome{"noanswer pdd 1500", 31, 125},
                                           Outcome{"busy then noanswer", 11, 11}));

TEST_F(ExchangeLine, PostDialDelayIsSilenceBeforeTheBehaviour) {
    exchange_.addScenario("601", scenarioOf("busy pdd 2000"));
    dial("601");
    std::string periods = tonePeriods(run(3000));
    EXPECT_EQ(periods.find('1'), periods.find_first_not_of('0')) << periods;
    // 52 to 58 periods is about 1.66 to 1.86 s, since the 200 ms after the digits in dial has
    // already used part of the delay.
    EXPECT_GE(periods.find('1'), 52u) << periods; // about 1.8 s of the delay are left
    EXPECT_LE(periods.find('1'), 58u) << periods;
}

TEST_F(ExchangeLine, TheNextCallToANumberTakesItsNextBehaviour) {
    // Calls to 602 get busy first, then answer 500 for the second call and every later one.
    exchange_.addScenarioCalls("602", {scenarioOf("busy"), scenarioOf("answer 500")});
    dial("602");
    run(1000);
    EXPECT_FALSE(exchange_.answered(kChannel));
    // Ten ms on hook ends the call, so the next dial starts a new call to the same number.
    run(10, {}, false);
    dial("602");
    run(700);
    EXPECT_TRUE(exchange_.answered(kChannel));
    run(10, {}, false);
    dial("602");
    run(700);
    EXPECT_TRUE(exchange_.answered(kChannel)) << "the last behaviour repeats";
}

TEST_F(ExchangeLine, SpecialInformationToneRisesThroughThreeFrequencies) {
    exchange_.addScenario("603", scenarioOf("sit"));
    dial("603");
    std::vector<uint8_t> audio = run(2000);
    // Strongest of the three frequencies in 330 ms slices from the first tone on.
    auto strongest = [&](size_t from) {
        double best = 0;
        int which = 0;
        for (int f : {950, 1400, 1800}) {
            double re = 0, im = 0;
            for (size_t n = from; n < from + 2000; ++n) {
                re += AlawSample::decode(audio[n]) * std::cos(2 * M_PI * f * n / 8000.0);
                im += AlawSample::decode(audio[n]) * std::sin(2 * M_PI * f * n / 8000.0);
            }
            // The frequency with the largest squared Fourier magnitude over the slice wins.
            if (re * re + im * im > best) {
                best = re * re + im * im;
                which = f;
            }
        }
        return which;
    };
    size_t start = 0;
    // The first tone begins at the first sample whose magnitude reaches 500, and the last slice
    // must still fit inside the 2 s of audio.
    while (start < audio.size() && std::abs(AlawSample::decode(audio[start])) < 500)
        ++start;
    ASSERT_LT(start + 8000, audio.size());
    // Each slice is 2000 samples (250 ms), starting 200 samples (25 ms) into a 2640-sample (330
    // ms) step, which keeps it clear of the changes between tones.
    EXPECT_EQ(strongest(start + 200), 950);
    EXPECT_EQ(strongest(start + 2640 + 200), 1400);
    EXPECT_EQ(strongest(start + 5280 + 200), 1800);
}

TEST_F(ExchangeLine, HangUpWhileRingingGivesBusyToneWithoutAnAnswer) {
    exchange_.addScenario("604", scenarioOf("noanswer hangup ring3000"));
    dial("604");
    // 3100 ms passes the 3000 ms ring-time hang-up. The next 1500 ms must then hold at least two
    // bursts of busy length, 10 to 12 periods.
    run(3100);
    std::string periods = tonePeriods(run(1500));
    size_t busyBursts = 0;
    for (auto [bit, length] : runsOf(periods))
        busyBursts += bit == '1' && length >= 10 && length <= 12;
    EXPECT_GE(busyBursts, 2u) << periods;
    EXPECT_FALSE(exchange_.polarityReversed(kChannel));
}

TEST_F(ExchangeLine, LineWithoutPolarityAnswersWithAGreetingOfIrregularBursts) {
    exchange_.addScenario("605", scenarioOf("answer 200 polarity off greeting 2000"));
    dial("605");
    // 250 ms covers the 200 ms answer delay.
    run(250);
    ASSERT_TRUE(exchange_.answered(kChannel));
    EXPECT_FALSE(exchange_.polarityReversed(kChannel));
    std::vector<uint8_t> greeting = run(2000);
    auto runs = runsOf(tonePeriods(greeting));
    size_t bursts = 0;
    // Every run, tone or gap, must stay under 10 periods, the shortest busy burst accepted above.
    // At least four bursts must occur within the 2 s greeting.
    for (auto [bit, length] : runs) {
        if (bit == '1')
            ++bursts;
        EXPECT_LT(length, 10u) << tonePeriods(greeting) << ": no run as long as a busy burst";
    }
    EXPECT_GE(bursts, 4u) << tonePeriods(greeting);
    std::string after = tonePeriods(run(2000));
    EXPECT_EQ(after.find('1'), std::string::npos) << "quiet once the greeting is over";
}

TEST_F(ExchangeLine, EchoReturnsTheCallersAudioAtItsLevel) {
    exchange_.addScenario("606", scenarioOf("answer 0 echo -20"));
    dial("606");
    run(200);
    // One second of 1000 Hz at amplitude 10000, whose RMS is 10000/√2, about 7071. The first 800
    // heard samples, 100 ms, are skipped before measuring.
    std::vector<int16_t> sent(8000);
    for (size_t n = 0; n < sent.size(); ++n)
        sent[n] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 1000 * n / 8000.0));
    std::vector<uint8_t> heard = run(1000, sent);
    double power = 0;
    for (size_t n = 800; n < heard.size(); ++n)
        power += std::pow(AlawSample::decode(heard[n]), 2);
    double rms = std::sqrt(power / (heard.size() - 800));
    // -20 dB against 7071 means an RMS near 707 coming back.
    EXPECT_NEAR(20 * std::log10(rms / (10000 / std::sqrt(2.0))), -20.0, 0.5);
}

TEST_F(ExchangeLine, EachCallIsRecordedAsAStereoAlawWavWithALogLine) {
    // A folder for this process alone, removed at the end of the test.
    std::string folder = ::testing::TempDir() + "/calls-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    exchange_.setCallRecordFolder(folder);
    EXPECT_EQ(exchange_.recordingName(kChannel), "") << "no call yet";
    dial("13800000003");
    run(1000);
    // The file name holds a call counter, 1 for this first call, and the dialled number.
    const std::string wav = folder + "/call-1-13800000003.wav";
    EXPECT_EQ(exchange_.recordingName(kChannel), wav) << "known while the call lasts";
    run(10, {}, false); // the card hangs up
    EXPECT_EQ(exchange_.recordingName(kChannel), wav) << "and after it";

    std::ifstream log(folder + "/calls.log");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_NE(line.find("number=13800000003"), std::string::npos) << line;
    // answer=- marks a call that was never answered, as the busy call here was.
    EXPECT_NE(line.find("answer=-"), std::string::npos) << line;
    ASSERT_TRUE(std::filesystem::exists(wav));

    // soxi reads the WAV header; its whole output is captured and then searched by field name.
    std::string command = "soxi " + wav + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 256> buffer{};
    std::string output;
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    ASSERT_EQ(pclose(pipe), 0) << output;
    auto field = [&](const std::string& name) {
        std::istringstream lines(output);
        // A field is the first line that starts with the name, and its value begins two characters
        // after the first colon.
        for (std::string text; std::getline(lines, text);)
            if (text.rfind(name, 0) == 0)
                return text.substr(text.find(':') + 2);
        return std::string();
    };
    EXPECT_EQ(field("Channels"), "2") << output;
    EXPECT_EQ(field("Sample Rate"), "8000") << output;
    EXPECT_EQ(field("Sample Encoding"), "8-bit A-law") << output;
    // Every sample of the call from seizure to hang-up: over 2.5 s.
    std::string duration = field("Duration");
    // soxi's Duration line gives the sample count after '= ', so 20000 is 2.5 s at 8 kHz.
    size_t equals = duration.find("= ");
    ASSERT_NE(equals, std::string::npos) << output;
    EXPECT_GT(std::stoi(duration.substr(equals + 2)), 20000) << output;
    std::filesystem::remove_all(folder);
}

} // namespace
