/*
 * Feeds bit strings into a fresh CadenceReader and checks its readings of busy, ring-back and
 * voice after ring-back. Patterns come from lists of run lengths or from pseudo-random syllable
 * sound. One test checks the one-period delay of the majority vote.
 */
#include "CadenceReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tonecheck::CadenceReader;

namespace {

// Tone and gap runs in turn, starting with tone, the whole `repeat` times.
std::string periods(std::initializer_list<int> runs, int repeat = 1) {
    // periods({11, 11}, 2) gives 11 ones, 11 zeros, 11 ones, 11 zeros; each repeat starts again
    // with tone.
    std::string bits;
    for (int r = 0; r < repeat; ++r) {
        char bit = '1';
        for (int run : runs) {
            bits.append(static_cast<size_t>(run), bit);
            bit = bit == '1' ? '0' : '1';
        }
    }
    return bits;
}

struct Pattern {
    const char* name;
    std::string bits;
    bool busy;
    bool ringBack;
    bool answerByVoice; // four runs that fit no cadence after ring-back
};

class Patterns : public ::testing::TestWithParam<Pattern> {};

TEST_P(Patterns, ReadAsTheyShould) {
    CadenceReader reader;
    for (char bit : GetParam().bits)
        reader.feed(bit == '1');
    EXPECT_EQ(reader.busyHeard(), GetParam().busy);
    EXPECT_EQ(reader.ringBackHeard(), GetParam().ringBack);
    EXPECT_EQ(reader.irregularRuns() >= 4, GetParam().answerByVoice);
}

// Speech-like sound: syllables of 3-8 periods, pauses of 2-5, for `count` periods.
std::string syllables(size_t count, unsigned seed) {
    std::string bits;
    while (bits.size() < count) {
        // A fixed linear congruential step, so a seed gives the same sound on every run; runs of
        // 3-8 and 2-5 periods fit no window.
        seed = seed * 1103515245u + 12345u;
        bits.append(3 + (seed >> 16) % 6, '1');
        bits.append(2 + (seed >> 8) % 4, '0');
    }
    return bits.substr(0, count);
}

// Busy tone with that sound in its gaps.
std::string busyUnderSound(int cycles) {
    // Each 11-period busy gap is filled with 11 periods of sound, so tone and sound merge into
    // runs and only the fold can find the cadence.
    std::string sound = syllables(static_cast<size_t>(cycles) * 11, 5);
    std::string bits;
    for (int c = 0; c < cycles; ++c)
        bits += std::string(11, '1') + sound.substr(static_cast<size_t>(c) * 11, 11);
    return bits;
}

// A gap counts only once a tone period follows it, so three busy cycles give two counted and one
// cycle none. In BusyWithGlitches the single gap period is read as tone, making 11-period bursts.
// A 31-period burst is longer than congestion, so ring-back is heard at once. A 22-period burst
// needs a 40-period gap, whose last period waits for a successor.
INSTANTIATE_TEST_SUITE_P(
    Lines, Patterns,
    ::testing::Values(
        Pattern{"Busy", periods({11, 11}, 3) + "1", true, false, false},
        Pattern{"OneBusyCycleIsNotEnough", periods({11, 11}, 1) + "1", false, false, false},
        Pattern{"BusyWithGlitches", periods({5, 1, 5, 11}, 3) + "1", true, false, false},
        Pattern{"Congestion", periods({22, 22}, 3) + "1", true, false, false},
        Pattern{"BusyUnderSound", busyUnderSound(6), true, false, false},
        Pattern{"RingBack", periods({31, 125}, 2), false, true, false},
        // The newest period is read once the next one comes.
        Pattern{"ShortFirstBurstNeedsItsGap", periods({22, 40}), false, false, false},
        Pattern{"ShortFirstBurstWithItsGap", periods({22, 41}), false, true, false},
        Pattern{"VoiceAfterRingBack", periods({31, 60}) + syllables(40, 3), false, true, true},
        Pattern{"VoiceWithoutRingBack", std::string(30, '0') + syllables(200, 3), false, false,
                false},
        Pattern{"SpeechIsNotBusy", syllables(600, 11), false, false, false},
        Pattern{"SteadyTone", std::string(300, '1'), false, false, false},
        Pattern{"Silence", std::string(300, '0'), false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CadenceReader, SteadyToneIsOneRunUnderWay) {
    CadenceReader reader;
    for (int n = 0; n < 100; ++n)
        reader.feed(true);
    EXPECT_TRUE(reader.inTone());
    EXPECT_EQ(reader.runLength(), 99u) << "the newest period waits for its successor";
}

} // namespace
