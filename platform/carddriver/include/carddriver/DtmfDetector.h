#pragma once
#include <complex>
#include <cstdint>

namespace carddriver {

// DTMF receiver over 102-sample windows (12.75 ms at 8000 Hz) that advance by
// half a window. Each half is correlated with the eight key frequencies; a
// window is two halves. A key is reported once when four windows in a row
// agree on it (a tone of 24-38 ms at least, so 40 ms keys pass and 22 ms
// bursts never do) and the phase advance across those windows puts both
// tones within 2 % of their nominal frequencies. The next key needs two
// windows without it, so a held key is not repeated.
//
// The checks are set against the echo of the system's own messages, which
// the line carries while keys are read: vowels whose harmonics fall on a row
// and a column frequency are refused by the tones' share of the power, the
// other tones of each group and the frequency error.
class DtmfDetector {
public:
    static constexpr int kBlock = 102;
    static constexpr int kHalf = kBlock / 2;

    // Takes one sample; returns the digit code (1-16, "0" = 10, "*" = 11,
    // "#" = 12, "A"-"D" = 13-16) when a key has just been recognised, else 0.
    int feed(int16_t sample) {
        float x = static_cast<float>(sample);
        const float* reference = kReference.at[count_];
        for (int i = 0; i < 8; ++i) {
            re_[i] += x * reference[2 * i];
            im_[i] += x * reference[2 * i + 1];
        }
        energy_ += x * x;
        if (++count_ < kHalf)
            return 0;
        return endHalf();
    }

    void reset();

    // Acceptance thresholds: the weaker tone's level in dBm0; how much louder
    // the low-group tone may be than the high-group one (normal twist) and
    // the other way round (reverse twist), in dB; how far either tone may be
    // from its nominal frequency, in percent.
    static constexpr double kMinLevelDbm0 = -36.0;
    static constexpr double kMaxNormalTwistDb = 8.0;
    static constexpr double kMaxReverseTwistDb = 4.0;
    static constexpr double kMaxDeviationPercent = 2.0;

private:
    // cos and -sin of each key frequency over one half, sample by sample.
    struct Reference {
        Reference();
        float at[kHalf][16];
    };
    static const Reference kReference;

    int endHalf();
    int classify(const std::complex<float>* window, float halfPower[8], float total) const;
    bool onFrequency(int key) const;

    float re_[8]{};
    float im_[8]{};
    float energy_ = 0;
    int count_ = 0;
    // The previous half and the previous window.
    std::complex<float> lastHalf_[8]{};
    float lastHalfPower_[8]{};
    float lastEnergy_ = 0;
    std::complex<float> lastWindow_[8]{};
    // The key the current run of windows agrees on, its length, and the
    // phase advance of its two tones summed over the run.
    int runKey_ = 0;
    int runLength_ = 0;
    std::complex<float> advance_[2]{};
    int reported_ = 0;
    int misses_ = 0;
};

} // namespace carddriver
