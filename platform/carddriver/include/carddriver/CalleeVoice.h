#pragma once
#include <cstdint>

namespace carddriver {

// Voice-like audio for a callee who speaks after answering: syllables of
// 120-240 ms with 60-160 ms pauses, each a voiced sound on a fundamental of
// 110-220 Hz whose harmonics are shaped by two formants (the first at
// 450-650 Hz, the second near 1500 Hz), under a smooth rise and fall. Like
// speech it carries much of its power in the call-progress band without
// the steady cadence of a tone.
class CalleeVoice {
public:
    explicit CalleeVoice(uint32_t seed = 20261213u) : random_(seed) {}
    int16_t next();

private:
    void startSyllable();
    uint32_t draw(uint32_t low, uint32_t high);

    uint32_t random_;
    uint32_t syllableSamples_ = 0;
    uint32_t pauseSamples_ = 0;
    uint32_t at_ = 0;
    double phase_ = 0;
    double fundamental_ = 150;
    double glide_ = 0;
    double firstFormant_ = 550;
};

} // namespace carddriver
