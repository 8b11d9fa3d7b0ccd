#include "CadenceReader.h"

namespace tonecheck {

void CadenceReader::feed(bool tone) {
    // Median of three: the middle period is judged once its successor is known.
    if (seen_ < 2) {
        (seen_ == 0 ? before_ : last_) = tone;
        if (++seen_ == 2)
            take(before_);
        return;
    }
    bool middle = (static_cast<int>(before_) + last_ + tone) >= 2;
    before_ = last_;
    last_ = tone;
    take(middle);
}

void CadenceReader::take(bool tone) {
    if (!started_) {
        started_ = true;
        current_ = tone;
        run_ = 1;
    } else if (tone == current_) {
        ++run_;
    } else {
        endRun();
        current_ = tone;
        run_ = 1;
    }
    if (tone)
        toneSeen_ = true;
    if (!current_ && ringBurst_ && run_ >= kRingOffAtLeast)
        ringBackHeard_ = true;
}

// 1 busy, 2 congestion, 0 neither.
int CadenceReader::cadenceOf(uint32_t n) {
    return within(n, kBusyMin, kBusyMax) ? 1 : within(n, kCongestionMin, kCongestionMax) ? 2 : 0;
}

void CadenceReader::endRun() {
    if (current_) {
        lastTone_ = run_;
        ringBurst_ = within(run_, kRingOnMin, kRingOnMax);
        // Longer than any congestion burst: ring-back without waiting for its gap.
        if (within(run_, kCongestionMax + 1, kRingOnMax))
            ringBackHeard_ = true;
        bool irregular =
            run_ < kBusyMin || within(run_, kBusyMax + 1, kCongestionMin - 1) || run_ > kRingOnMax;
        if (ringBackHeard_ && irregular)
            ++irregular_;
        return;
    }
    int cadence = cadenceOf(run_);
    busyCycles_ = cadence != 0 && cadence == cadenceOf(lastTone_) ? busyCycles_ + 1 : 0;
    bool irregular = run_ < kBusyMin || within(run_, kBusyMax + 1, kCongestionMin - 1) ||
                     within(run_, kCongestionMax + 1, kRingOffMin - 1);
    if (ringBackHeard_ && irregular)
        ++irregular_;
    ringBurst_ = false;
}

} // namespace tonecheck
