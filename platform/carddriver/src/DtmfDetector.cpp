#include "carddriver/DtmfDetector.h"

#include <cmath>

namespace carddriver {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 8000.0;
constexpr double kFrequencies[8] = {697, 770, 852, 941, 1209, 1336, 1477, 1633};
// Keys by row and column; "D" is 16.
constexpr int kKeys[4][4] = {{1, 2, 3, 13}, {4, 5, 6, 14}, {7, 8, 9, 15}, {11, 10, 12, 16}};

// Mean power of a full-scale (32767) sine is 0 dBm0 + 3.14 dB in A-law terms.
float powerOfDbm0(double dbm0) {
    double amplitude = 32767.0 * std::pow(10.0, (dbm0 - 3.14) / 20.0);
    return static_cast<float>(amplitude * amplitude / 2.0);
}

float ratioOfDb(double db) {
    return static_cast<float>(std::pow(10.0, db / 10.0));
}

const float kMinPower = powerOfDbm0(DtmfDetector::kMinLevelDbm0);
const float kNormalTwist = ratioOfDb(DtmfDetector::kMaxNormalTwistDb);
const float kReverseTwist = ratioOfDb(DtmfDetector::kMaxReverseTwistDb);
// Other tones of a group must be this far below the group's peak. 9 dB still
// passes a tone 2 % off between two neighbours, and refuses most vowels.
const float kPeakRatio = ratioOfDb(9.0);
// The two tones must carry most of the window's power: speech and noise do
// not, and neither does a window only partly covered by a tone. Much below
// this, some vowels of female voices pass as "A" (third and seventh harmonic).
constexpr float kToneShare = 0.75f;
// Windows in a row that must agree before a key counts, and windows without
// it before the same key counts again.
constexpr int kMinRun = 4;
constexpr int kRearm = 2;

// Scale from a correlation over n samples to the mean power of the sine.
constexpr float scaleOf(int n) {
    return 2.0f / (static_cast<float>(n) * static_cast<float>(n));
}

// A tone on its nominal frequency turns by this much over half a window;
// removing it leaves the tone's own frequency error.
struct HalfTurn {
    std::complex<float> of[8];
    float limit[8]; // the turn of the largest accepted frequency error
    HalfTurn() {
        for (int i = 0; i < 8; ++i) {
            double w = 2 * kPi * kFrequencies[i] / kRate;
            of[i] = std::polar(1.0f, static_cast<float>(-w * DtmfDetector::kHalf));
            limit[i] = static_cast<float>(w * DtmfDetector::kMaxDeviationPercent / 100.0 *
                                          DtmfDetector::kHalf);
        }
    }
};
const HalfTurn kTurn;

} // namespace

DtmfDetector::Reference::Reference() {
    for (int n = 0; n < kHalf; ++n)
        for (int i = 0; i < 8; ++i) {
            double phase = 2 * kPi * kFrequencies[i] * n / kRate;
            at[n][2 * i] = static_cast<float>(std::cos(phase));
            at[n][2 * i + 1] = static_cast<float>(-std::sin(phase));
        }
}

const DtmfDetector::Reference DtmfDetector::kReference;

void DtmfDetector::reset() {
    *this = DtmfDetector();
}

int DtmfDetector::endHalf() {
    std::complex<float> window[8];
    float meanPower[8];
    for (int i = 0; i < 8; ++i) {
        std::complex<float> half(re_[i], im_[i]);
        re_[i] = im_[i] = 0;
        float halfPower = std::norm(half) * scaleOf(kHalf);
        window[i] = lastHalf_[i] + kTurn.of[i] * half;
        meanPower[i] = (lastHalfPower_[i] + halfPower) / 2;
        lastHalf_[i] = half;
        lastHalfPower_[i] = halfPower;
    }
    float total = (lastEnergy_ + energy_) / kBlock;
    lastEnergy_ = energy_;
    energy_ = 0;
    count_ = 0;

    // Keys are counted by row and column here (row * 4 + column + 1), and
    // turned into digit codes only when reported.
    int key = classify(window, meanPower, total);
    if (key != 0 && key == runKey_) {
        ++runLength_;
        int row = (key - 1) / 4;
        int column = 4 + (key - 1) % 4;
        advance_[0] += window[row] * std::conj(lastWindow_[row]) * kTurn.of[row];
        advance_[1] += window[column] * std::conj(lastWindow_[column]) * kTurn.of[column];
    } else {
        runKey_ = key;
        runLength_ = key != 0 ? 1 : 0;
        advance_[0] = advance_[1] = 0;
    }
    for (int i = 0; i < 8; ++i)
        lastWindow_[i] = window[i];

    if (reported_ != 0) {
        if (key == reported_)
            misses_ = 0;
        else if (++misses_ >= kRearm)
            reported_ = 0;
    }
    if (runKey_ == 0 || runKey_ == reported_ || runLength_ < kMinRun || !onFrequency(runKey_))
        return 0;
    reported_ = runKey_;
    misses_ = 0;
    return kKeys[(runKey_ - 1) / 4][(runKey_ - 1) % 4];
}

// The row and column whose tones stand out of this window, else 0.
int DtmfDetector::classify(const std::complex<float>* window, float meanPower[8],
                           float total) const {
    float power[8];
    for (int i = 0; i < 8; ++i)
        power[i] = std::norm(window[i]) * scaleOf(kBlock);
    int row = 0;
    int column = 4;
    for (int i = 1; i < 4; ++i) {
        if (power[i] > power[row])
            row = i;
        if (power[4 + i] > power[column])
            column = 4 + i;
    }
    float low = meanPower[row];
    float high = meanPower[column];
    if (low < kMinPower || high < kMinPower)
        return 0;
    if (low > high * kNormalTwist || high > low * kReverseTwist)
        return 0;
    if (low + high < kToneShare * total)
        return 0;
    for (int i = 0; i < 4; ++i) {
        if (i != row && power[i] * kPeakRatio > power[row])
            return 0;
        if (4 + i != column && power[4 + i] * kPeakRatio > power[column])
            return 0;
    }
    return row * 4 + (column - 4) + 1;
}

bool DtmfDetector::onFrequency(int key) const {
    int row = (key - 1) / 4;
    int column = 4 + (key - 1) % 4;
    return std::abs(std::arg(advance_[0])) <= kTurn.limit[row] &&
           std::abs(std::arg(advance_[1])) <= kTurn.limit[column];
}

} // namespace carddriver
