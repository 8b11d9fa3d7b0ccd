/*
 * Tests DtmfDetector by feeding it 16-bit samples one at a time after an A-law encode and decode,
 * and reading each nonzero code it returns as a key. One set drives it with the spandsp generator
 * at chosen levels, twists, timings and noise, and expects the exact digit string back. Another
 * set builds all sixteen keys from two plain sines, varied in twist, duration, noise and frequency
 * deviation. It then compares the detector's verdict with the spandsp receiver's verdict on the
 * same samples. Single tones, noise and an A-law file made by sox complete the checks.
 */
#include "carddriver/DtmfDetector.h"
#include "carddriver/AlawSample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// The reference library's headers need their own order.
// clang-format off
#include <spandsp/telephony.h>
#include <spandsp/bit_operations.h>
#include <spandsp/logging.h>
#include <spandsp/super_tone_rx.h>
#include <spandsp/awgn.h>
#include <spandsp/dtmf.h>
// clang-format on

using carddriver::AlawSample;
using carddriver::DtmfDetector;

namespace {

// Keys by digit code, so that detected codes read back as text.
std::string keyOf(int code) {
    // Index 0 and any code outside 1 to 16 read as '?'. Codes 1 to 9 read as their digits, 10 as
    // '0', 11 and 12 as '*' and '#', and 13 to 16 as A to D.
    static const char* const keys = "?1234567890*#ABCD";
    return std::string(1, code >= 1 && code <= 16 ? keys[code] : '?');
}

// What the detector reports for `samples`, after the line's A-law coding.
std::string detect(const std::vector<int16_t>& samples) {
    // A new detector for every call, so no state carries from one sample set to the next.
    DtmfDetector detector;
    std::string keys;
    // A return of 0 means no key at this sample; a nonzero code is one reported key.
    for (int16_t sample : samples)
        if (int code = detector.feed(AlawSample::decode(AlawSample::encode(sample))))
            keys += keyOf(code);
    return keys;
}

struct Tones {
    std::string digits;
    int levelDbm0 = -10;
    int twistDb = 0;
    int onMs = 50;
    int offMs = 55;
    // Noise is added only above -90 dBm0, so the default -99 means a clean signal.
    float noiseDbm0 = -99;
};

// Digits from the reference generator, with optional white noise on top.
std::vector<int16_t> reference(const Tones& t) {
    dtmf_tx_state_t* tx = dtmf_tx_init(nullptr);
    dtmf_tx_set_level(tx, t.levelDbm0, t.twistDb);
    dtmf_tx_set_timing(tx, t.onMs, t.offMs);
    dtmf_tx_put(tx, t.digits.c_str(), -1);
    std::vector<int16_t> out(800, 0); // 100 ms of quiet first
    int16_t block[160];
    // dtmf_tx fills at most 160 samples per block and returns how many it made. The loop ends at
    // 0, once every queued digit and its gap has been produced.
    for (int n; (n = dtmf_tx(tx, block, 160)) > 0;)
        out.insert(out.end(), block, block + n);
    // Another 100 ms of quiet, so the last digit is followed by silence before the samples end.
    out.insert(out.end(), 800, 0);
    dtmf_tx_free(tx);
    if (t.noiseDbm0 > -90) {
        // A fixed seed makes the noise the same on every run. Each sum is clamped to the 16-bit
        // range before narrowing.
        awgn_state_t* noise = awgn_init_dbm0(nullptr, 1234567, t.noiseDbm0);
        for (int16_t& sample : out)
            sample = static_cast<int16_t>(
                std::clamp(static_cast<int>(sample) + awgn(noise), -32768, 32767));
        awgn_free(noise);
    }
    return out;
}

TEST(DtmfDetector, EveryKeyOfTheReferenceGenerator) {
    // All sixteen keys in one run, at the default -10 dBm0 with 50 ms on and 55 ms off.
    EXPECT_EQ(detect(reference({"123A456B789C*0#D"})), "123A456B789C*0#D");
}

struct ToneCase {
    const char* name;
    Tones tones;
    const char* expected;
};

class DtmfConditions : public ::testing::TestWithParam<ToneCase> {};

TEST_P(DtmfConditions, DetectsWhatAReceiverShould) {
    EXPECT_EQ(detect(reference(GetParam().tones)), GetParam().expected);
}

// Tones fields left out keep their defaults: {"2580", -30} is -30 dBm0 with no twist, 50/55 ms
// timing and no noise. The last case sends four equal keys with 70 ms gaps and expects four
// reports, not one. The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Lines, DtmfConditions,
    ::testing::Values(ToneCase{"Quiet", {"2580", -30}, "2580"},
                      ToneCase{"TooQuiet", {"2580", -42}, ""},
                      ToneCase{"NoiseAt20dBBelow", {"147*369#", -10, 0, 50, 55, -30}, "147*369#"},
                      ToneCase{"NoiseAt12dBBelow", {"147*369#", -10, 0, 50, 55, -22}, "147*369#"},
                      ToneCase{"NoiseAt6dBBelow", {"147*369#", -10, 0, 50, 55, -16}, "147*369#"},
                      ToneCase{"FortyMsTones", {"0123456789", -10, 0, 40, 40}, "0123456789"},
                      ToneCase{"TwentyMsTonesAreTooShort", {"0123", -10, 0, 20, 60}, ""},
                      ToneCase{"RepeatedKeyNeedsTheGap", {"1111", -10, 0, 70, 70}, "1111"}),
    [](const auto& info) { return std::string(info.param.name); });

// Verdicts on all sixteen keys at once: each is a receiver's rule, not a
// property of a key.
enum class Verdict { All, None, Some };

std::ostream& operator<<(std::ostream& out, Verdict verdict) {
    return out << (verdict == Verdict::All    ? "all keys"
                   : verdict == Verdict::None ? "no key"
                                              : "some keys");
}

// All is given only for the sixteen keys, each exactly once and in order. A string with a missing,
// extra or reordered key is Some, and only an empty one is None.
Verdict verdictOf(const std::string& keys) {
    if (keys == "123A456B789C*0#D")
        return Verdict::All;
    return keys.empty() ? Verdict::None : Verdict::Some;
}

// Row (low) and column (high) tone levels, tone length in ms, a frequency error in percent shared
// by both tones, and the noise level, which is off at -90 and below.
struct Keys {
    double lowDbm0 = -10;
    double highDbm0 = -10;
    double onMs = 60;
    double deviationPercent = 0;
    float noiseDbm0 = -99;
};

// All sixteen keys, 150 ms apart, from two sines; both off their nominal
// frequencies by the same share when asked. A-law coded, as the line does.
std::vector<int16_t> keys(const Keys& k) {
    static const double rows[4] = {697, 770, 852, 941};
    static const double columns[4] = {1209, 1336, 1477, 1633};
    // For -10 dBm0 the peak is 32767 × 10^(-13.14/20), about 7218.
    auto amplitude = [](double dbm0) { return 32767.0 * std::pow(10.0, (dbm0 - 3.14) / 20.0); };
    // A deviation of 1.5 gives 1.015, which moves 697 Hz to about 707.5 Hz and 1633 Hz to about
    // 1657.5 Hz.
    double scale = 1 + k.deviationPercent / 100;
    std::vector<int16_t> out(800, 0);
    for (int key = 0; key < 16; ++key) {
        // Tone length in samples at 8 kHz: 60 ms gives 480. The rest of each 1200-sample (150 ms)
        // slot, 720 samples here, stays silent.
        int on = static_cast<int>(std::lround(k.onMs * 8));
        for (int n = 0; n < on; ++n) {
            double t = n / 8000.0;
            // The key index picks the row as key / 4 and the column as key % 4, and the column
            // sine starts one radian ahead of the row sine.
            double value =
                amplitude(k.lowDbm0) * std::sin(2 * M_PI * rows[key / 4] * scale * t) +
                amplitude(k.highDbm0) * std::sin(2 * M_PI * columns[key % 4] * scale * t + 1);
            out.push_back(static_cast<int16_t>(std::lround(value)));
        }
        out.insert(out.end(), 1200 - on, 0);
    }
    out.insert(out.end(), 800, 0);
    // The noise generator is made even when noise is off; its output is only added above -90 dBm0.
    // Every sample, noisy or not, then takes the A-law round trip.
    awgn_state_t* noise = awgn_init_dbm0(nullptr, 7654321, k.noiseDbm0);
    for (int16_t& sample : out) {
        int value = sample + (k.noiseDbm0 > -90 ? awgn(noise) : 0);
        sample = AlawSample::decode(
            AlawSample::encode(static_cast<int16_t>(std::clamp(value, -32768, 32767))));
    }
    awgn_free(noise);
    return out;
}

// What the reference receiver makes of the same samples.
std::string detectByReference(const std::vector<int16_t>& samples) {
    // The reference receiver gets 160 samples at a time, the last block possibly shorter. After
    // each block, the digits it has found so far are drained into the string.
    dtmf_rx_state_t* rx = dtmf_rx_init(nullptr, nullptr, nullptr);
    std::string keys;
    for (size_t at = 0; at < samples.size(); at += 160) {
        int n = static_cast<int>(std::min<size_t>(160, samples.size() - at));
        dtmf_rx(rx, samples.data() + at, n);
        char got[32];
        keys.append(got, static_cast<size_t>(dtmf_rx_get(rx, got, 32)));
    }
    dtmf_rx_free(rx);
    return keys;
}

struct RuleCase {
    const char* name;
    Keys keys;
    Verdict ours;
    Verdict reference;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

class DtmfRules : public ::testing::TestWithParam<RuleCase> {};

// Our receiver refuses at least what the reference refuses, and takes all
// keys inside the limits that the reference takes only in part.
TEST_P(DtmfRules, RefusesAtLeastWhatTheReferenceRefuses) {
    // Both receivers hear the very same samples, so any difference in verdict comes from the
    // receivers alone.
    std::vector<int16_t> samples = keys(GetParam().keys);
    std::string ours = detect(samples);
    EXPECT_EQ(verdictOf(ours), GetParam().ours) << ours;
    std::string reference = detectByReference(samples);
    EXPECT_EQ(verdictOf(reference), GetParam().reference) << reference;
}

// Positional Keys fields give the row level, then the column level, so {-10, -17} makes the row
// group 7 dB louder. The row group may lead by 7 dB but not by 9, and the column group by 3 dB but
// not by 5. Both receivers agree on every twist case.
INSTANTIATE_TEST_SUITE_P(
    Twist, DtmfRules,
    ::testing::Values(RuleCase{"Level", {-10, -10}, Verdict::All, Verdict::All},
                      RuleCase{"LowGroup7dBLouder", {-10, -17}, Verdict::All, Verdict::All},
                      RuleCase{"LowGroup9dBLouder", {-10, -19}, Verdict::None, Verdict::None},
                      RuleCase{"HighGroup3dBLouder", {-13, -10}, Verdict::All, Verdict::All},
                      RuleCase{"HighGroup5dBLouder", {-15, -10}, Verdict::None, Verdict::None},
                      RuleCase{"HighGroup8dBLouder", {-18, -10}, Verdict::None, Verdict::None},
                      RuleCase{"QuietAndTwisted", {-28, -34}, Verdict::All, Verdict::All}),
    [](const auto& info) { return std::string(info.param.name); });

// The third field is the tone length in ms. At 22 ms the reference already reports some keys while
// this detector reports none; from 40 ms both take all of them.
INSTANTIATE_TEST_SUITE_P(
    Duration, DtmfRules,
    ::testing::Values(RuleCase{"Ms20", {-10, -10, 20}, Verdict::None, Verdict::None},
                      RuleCase{"Ms21", {-10, -10, 21}, Verdict::None, Verdict::None},
                      RuleCase{"Ms22", {-10, -10, 22}, Verdict::None, Verdict::Some},
                      RuleCase{"Ms40", {-10, -10, 40}, Verdict::All, Verdict::All},
                      RuleCase{"Ms40InNoise", {-10, -10, 40, 0, -22}, Verdict::All, Verdict::All}),
    [](const auto& info) { return std::string(info.param.name); });

// With -10 dBm0 tones, noise at -14 dBm0 is only 4 dB below them. There the reference loses some
// keys while this detector keeps all.
INSTANTIATE_TEST_SUITE_P(
    Noise, DtmfRules,
    ::testing::Values(
        RuleCase{"WhiteNoise12dBBelow", {-10, -10, 60, 0, -22}, Verdict::All, Verdict::All},
        RuleCase{"WhiteNoise4dBBelow", {-10, -10, 60, 0, -14}, Verdict::All, Verdict::Some}),
    [](const auto& info) { return std::string(info.param.name); });

// The fourth field shifts both tones by that percent. At 1.5 percent either way this detector
// takes all keys where the reference takes only some; at 2.5 percent and beyond, both take none.
INSTANTIATE_TEST_SUITE_P(
    Frequency, DtmfRules,
    ::testing::Values(
        RuleCase{"Plus1_5Percent", {-10, -10, 60, 1.5}, Verdict::All, Verdict::Some},
        RuleCase{"Minus1_5Percent", {-10, -10, 60, -1.5}, Verdict::All, Verdict::Some},
        RuleCase{"Plus1_5PercentInNoise", {-10, -10, 60, 1.5, -22}, Verdict::All, Verdict::Some},
        RuleCase{"Minus1_5PercentQuiet", {-30, -30, 60, -1.5}, Verdict::All, Verdict::Some},
        RuleCase{"Plus2_5Percent", {-10, -10, 60, 2.5}, Verdict::None, Verdict::None},
        RuleCase{"Minus2_5Percent", {-10, -10, 60, -2.5}, Verdict::None, Verdict::None},
        RuleCase{"Plus3_5Percent", {-10, -10, 60, 3.5}, Verdict::None, Verdict::None},
        RuleCase{"Minus3_5Percent", {-10, -10, 60, -3.5}, Verdict::None, Verdict::None}),
    [](const auto& info) { return std::string(info.param.name); });

// One sine at 8 kHz, truncated to 16 bits with no A-law coding; detect applies that coding.
std::vector<int16_t> sine(double frequency, double amplitude, int samples) {
    std::vector<int16_t> out(static_cast<size_t>(samples));
    for (int n = 0; n < samples; ++n)
        out[static_cast<size_t>(n)] =
            static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * n / 8000));
    return out;
}

// One second each of single tones, 697 Hz being a row frequency on its own, then two seconds of
// -10 dBm0 noise with a fixed seed. None of these may produce a key.
TEST(DtmfDetector, OneToneOrNoiseIsNoKey) {
    EXPECT_EQ(detect(sine(1000, 10000, 8000)), "");
    EXPECT_EQ(detect(sine(450, 10000, 8000)), "");
    EXPECT_EQ(detect(sine(697, 10000, 8000)), "");
    awgn_state_t* noise = awgn_init_dbm0(nullptr, 99, -10);
    std::vector<int16_t> hiss(16000);
    for (int16_t& sample : hiss)
        sample = awgn(noise);
    awgn_free(noise);
    EXPECT_EQ(detect(hiss), "");
}

TEST(DtmfDetector, KeysMadeBySox) {
    std::string file = ::testing::TempDir() + "/sox-keys.al";
    // sox writes raw A-law at 8 kHz: 50 ms of quiet, 80 ms of 852 and 1477 Hz, 100 ms of quiet,
    // then 80 ms of 941 and 1477 Hz and 100 ms of quiet. In the rows and columns above, those
    // pairs are the keys 9 and #.
    std::string command = "sox -n -r 8000 -c 1 -e a-law -t al " + file +
                          " synth 0.08 sine 852 sine 1477 channels 1 pad 0.05 0.1"
                          " : synth 0.08 sine 941 sine 1477 channels 1 pad 0 0.1 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "sox is in the test dependencies";
    std::ifstream in(file, std::ios::binary);
    // The file's bytes are already A-law codes, so each is only decoded. About 410 ms of audio
    // makes roughly 3280 bytes, well over the 2000 required.
    std::vector<uint8_t> alaw((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(alaw.size(), 2000u);
    DtmfDetector detector;
    std::string keys;
    for (uint8_t code : alaw)
        if (int digit = detector.feed(AlawSample::decode(code)))
            keys += keyOf(digit);
    EXPECT_EQ(keys, "9#");
    std::remove(file.c_str());
}

} // namespace
