#pragma once
#include <cstdint>
#include <utility>

namespace carddriver {

// The tones an exchange puts on a line, as A-law samples: the call-progress
// tones at -10 dBm0 (dial tone 450 Hz steady, ring-back 450 Hz 1 s on / 4 s
// off, busy 450 Hz 350/350 ms, congestion 450 Hz 700/700 ms, the special
// information tone 950/1400/1800 Hz 330 ms each then 1 s of silence) and the
// key tones at -7 dBm0. Each line keeps its own generator so the phases run
// on from sample to sample.
class LineTone {
public:
    enum class Progress { Dial, RingBack, Busy, Congestion, Sit };

    static constexpr uint8_t kSilence = 0x55;
    static constexpr int16_t kProgressAmplitude = 7200;
    static constexpr int16_t kKeyAmplitude = 10200;
    static constexpr uint64_t kSamplesPerMs = 8;

    // One sample of one or two frequencies (integer Hz; `high` 0 for one).
    uint8_t next(int low, int high, int16_t amplitude);
    // One sample of a progress tone, `t` samples after it began.
    uint8_t progress(Progress tone, uint64_t t);
    // One sample of the key's tone pair ("0"-"9", "*", "#", "A"-"D").
    uint8_t key(char key);
    void reset() { phaseLow_ = phaseHigh_ = 0; }

    // The row and column frequencies of a key; {0, 0} for none.
    static std::pair<int, int> keyFrequencies(char key);
    // The key of a detector code (1-16, "0" = 10, "*" = 11, "#" = 12); '?' for none.
    static char keyOfCode(int code);

private:
    uint32_t phaseLow_ = 0;
    uint32_t phaseHigh_ = 0;
};

} // namespace carddriver
