/*
 * Generates A-law line tones one sample at a time from a shared one-second sine table. next sums
 * one or two table sines, progress gates a 450 Hz or SIT tone on and off by a sample count to make
 * call-progress cadences, and key plays a keypad key's two tones. The table phases live in the
 * object, so a tone runs on smoothly from call to call until the object is reset.
 */
#include "carddriver/LineTone.h"

#include "carddriver/AlawSample.h"

#include <array>
#include <cmath>

namespace carddriver {
namespace {

// One second of a unit sine: integer frequencies step through it exactly.
const std::array<float, 8000>& sineTable() {
    static const std::array<float, 8000> table = [] {
        std::array<float, 8000> t{};
        // With 8000 entries for one second at 8000 samples a second, a step of f entries per
        // sample plays f Hz.
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / 8000.0));
        return t;
    }();
    return table;
}

} // namespace

// Each frequency is the table step per sample: 450 advances 450 entries and wraps 450 times a
// second. A high of zero or less plays the low tone alone, and both tones get the full amplitude.
uint8_t LineTone::next(int low, int high, int16_t amplitude) {
    const auto& sine = sineTable();
    float sample = sine[phaseLow_] * amplitude;
    phaseLow_ = (phaseLow_ + static_cast<uint32_t>(low)) % 8000;
    if (high > 0) {
        sample += sine[phaseHigh_] * amplitude;
        phaseHigh_ = (phaseHigh_ + static_cast<uint32_t>(high)) % 8000;
    }
    return AlawSample::encode(static_cast<int16_t>(sample));
}

// t is a sample count. RingBack, for example, plays for the first 1000 ms of every 5000 ms.
uint8_t LineTone::progress(Progress tone, uint64_t t) {
    constexpr uint64_t ms = kSamplesPerMs;
    switch (tone) {
    case Progress::Dial:
        return next(450, 0, kProgressAmplitude);
    case Progress::RingBack:
        return t % (5000 * ms) < 1000 * ms ? next(450, 0, kProgressAmplitude) : kSilence;
    case Progress::Busy:
        return t % (700 * ms) < 350 * ms ? next(450, 0, kProgressAmplitude) : kSilence;
    case Progress::Congestion:
        return t % (1400 * ms) < 700 * ms ? next(450, 0, kProgressAmplitude) : kSilence;
    case Progress::Sit: {
        // Three rising 330 ms tones, then a second of silence.
        uint64_t at = t % (1990 * ms);
        if (at >= 990 * ms)
            return kSilence;
        static const int frequencies[3] = {950, 1400, 1800};
        // at / 330 ms gives 0, 1 or 2 below 990 ms; at 700 ms it picks 1800 Hz.
        return next(frequencies[at / (330 * ms)], 0, kProgressAmplitude);
    }
    }
    return kSilence;
}

uint8_t LineTone::key(char key) {
    auto [low, high] = keyFrequencies(key);
    return low > 0 ? next(low, high, kKeyAmplitude) : kSilence;
}

// A key at layout index i uses row i / 4 and column i % 4: '5' is index 5, so 770 and 1336 Hz.
// Unknown keys give {0, 0}, which key turns into silence.
std::pair<int, int> LineTone::keyFrequencies(char key) {
    static const char* const layout = "123A456B789C*0#D";
    static const int rows[4] = {697, 770, 852, 941};
    static const int columns[4] = {1209, 1336, 1477, 1633};
    for (int i = 0; i < 16; ++i)
        if (layout[i] == key)
            return {rows[i / 4], columns[i % 4]};
    return {0, 0};
}

char LineTone::keyOfCode(int code) {
    static const char* const keys = "?1234567890*#ABCD";
    // Codes map by position, so 10 gives '0', 11 '*' and 13 to 16 'A' to 'D'.
    return code >= 1 && code <= 16 ? keys[code] : '?';
}

} // namespace carddriver
