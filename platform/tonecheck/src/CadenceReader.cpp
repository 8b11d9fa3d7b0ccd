/*
 * Turns the card's tone bits into runs of tone and gap, after a three-period majority vote that
 * hides single-period glitches and delays each period by one. A finished tone run sets the
 * ring-back state and the last tone length; a finished gap pairs with that length to count busy or
 * congestion cycles. After ring-back, runs that fit no window count as irregular. The newest 200
 * periods are kept for the fold search of cadenceUnderSound.
 */
#include "CadenceReader.h"

namespace tonecheck {

// The first period is taken as it stands once the second arrives; each later call takes the period
// before the new one, so 100 feeds read 99.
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
    history_.push_back(tone);
    if (history_.size() > kHistory)
        history_.pop_front();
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
    // The 40th gap period after a burst of 20-40 periods marks ring-back while that gap is still
    // running.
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
    // A cycle counts only when the gap and the tone before it fall in the same window: 11 then 11
    // adds one, 11 then 22 resets to zero.
    busyCycles_ = cadence != 0 && cadence == cadenceOf(lastTone_) ? busyCycles_ + 1 : 0;
    bool irregular = run_ < kBusyMin || within(run_, kBusyMax + 1, kCongestionMin - 1) ||
                     within(run_, kCongestionMax + 1, kRingOffMin - 1);
    if (ringBackHeard_ && irregular)
        ++irregular_;
    ringBurst_ = false;
}

// The shares of tone in the tone half and in the gap half of the newest
// four cycles of `cycle` periods, the tone half starting at `phase`.
std::pair<double, double> CadenceReader::fold(uint32_t cycle, uint32_t phase) const {
    // The caller ensures history_ holds at least 4 × cycle periods. With cycle 22 and phase 0,
    // half is 11 and periods 0-10 of each cycle form the tone half.
    size_t window = 4 * cycle;
    size_t from = history_.size() - window;
    uint32_t half = (cycle + 1) / 2;
    int tone = 0, gap = 0, toneOn = 0, gapOn = 0;
    for (size_t n = 0; n < window; ++n) {
        bool inTone = (n + phase) % cycle < half;
        (inTone ? tone : gap) += 1;
        if (history_[from + n])
            (inTone ? toneOn : gapOn) += 1;
    }
    return {static_cast<double>(toneOn) / tone, static_cast<double>(gapOn) / gap};
}

bool CadenceReader::cadenceUnderSound() const {
    // In periods: busy cycles of 19-25, congestion cycles of 39-49; four of 49 are 196, within the
    // 200 kept.
    for (auto [shortest, longest] : {std::pair{2 * kBusyMin + 1, 2 * kBusyMax - 1},
                                     std::pair{2 * kCongestionMin + 1, 2 * kCongestionMax - 1}})
        for (uint32_t cycle = shortest; cycle <= longest && history_.size() >= 4 * cycle; ++cycle)
            for (uint32_t phase = 0; phase < cycle; ++phase)
                if (auto [tone, gap] = fold(cycle, phase); tone >= kToneHalf && gap < kGapHalfBelow)
                    return true;
    return false;
}

} // namespace tonecheck
