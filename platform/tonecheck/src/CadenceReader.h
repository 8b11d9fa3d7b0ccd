#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace tonecheck {

// Reads the card's tone bits (one per 32 ms period) as runs of tone and
// gap and keeps what the call's classification needs: busy or congestion
// cycles, whether ring-back has been heard, how many runs since then fit no
// cadence, and the run under way. A period that differs from both of its
// neighbours is a glitch and is read as they are.
class CadenceReader {
public:
    // Windows, in periods.
    static constexpr uint32_t kBusyMin = 9, kBusyMax = 13;
    static constexpr uint32_t kCongestionMin = 19, kCongestionMax = 25;
    static constexpr uint32_t kRingOnMin = 20, kRingOnMax = 40;
    static constexpr uint32_t kRingOffAtLeast = 40;
    static constexpr uint32_t kRingOffMin = 100;

    void feed(bool tone);

    // Whole cycles of one cadence in a row, counted as each gap ends.
    int busyCycles() const { return busyCycles_; }
    // Busy or congestion cadence over the last four cycles, read through
    // sound in its gaps (the echo of the caller's own speech): the periods
    // folded on each cycle length and phase, the tone half nearly always
    // tone and the gap half clearly less.
    bool cadenceUnderSound() const;
    bool busyHeard() const { return busyCycles_ >= 2 || cadenceUnderSound(); }
    bool ringBackHeard() const { return ringBackHeard_; }
    int irregularRuns() const { return irregular_; }
    bool toneSeen() const { return toneSeen_; }
    bool inTone() const { return current_; }
    uint32_t runLength() const { return run_; }

private:
    void take(bool tone);
    void endRun();
    std::pair<double, double> fold(uint32_t cycle, uint32_t phase) const;
    static bool within(uint32_t n, uint32_t low, uint32_t high) { return n >= low && n <= high; }
    static int cadenceOf(uint32_t n);

    static constexpr size_t kHistory = 4 * 2 * kCongestionMax;
    static constexpr double kToneHalf = 0.9, kGapHalfBelow = 0.6;

    std::deque<bool> history_; // the newest periods, last one newest
    int seen_ = 0;
    bool before_ = false, last_ = false;
    bool current_ = false;
    uint32_t run_ = 0;
    bool started_ = false;
    uint32_t lastTone_ = 0;
    bool ringBurst_ = false;
    int busyCycles_ = 0;
    bool ringBackHeard_ = false;
    int irregular_ = 0;
    bool toneSeen_ = false;
};

} // namespace tonecheck
