/*
 * Synthesises a voice-like sound for the callee. It builds syllables of harmonics with a gliding
 * pitch, shaped by two resonances and a half-sine envelope, with silences between them. Every
 * choice comes from a built-in pseudo-random sequence, so the sound repeats run after run.
 */
#include "carddriver/CalleeVoice.h"

#include <algorithm>
#include <cmath>

namespace carddriver {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 8000.0;
// About -12 dBm0 at the loudest point of a syllable.
constexpr double kPeak = 5500.0;

double resonance(double frequency, double centre, double width) {
    double x = (frequency - centre) / width;
    return 1.0 / (1.0 + x * x);
}

} // namespace

// A linear congruential step. The low eight bits, the least random, are dropped before the value
// is reduced into the inclusive range low to high.
uint32_t CalleeVoice::draw(uint32_t low, uint32_t high) {
    random_ = random_ * 1103515245u + 12345u;
    return low + (random_ >> 8) % (high - low + 1);
}

void CalleeVoice::startSyllable() {
    // Times are drawn in milliseconds and multiplied by 8 samples per millisecond at 8 kHz: a
    // syllable of 120 to 240 ms, then a pause of 60 to 160 ms. glide_ spreads a pitch change of
    // -30 to +30 Hz over the syllable.
    syllableSamples_ = draw(120, 240) * 8;
    pauseSamples_ = draw(60, 160) * 8;
    at_ = 0;
    fundamental_ = draw(110, 220);
    glide_ = (static_cast<double>(draw(0, 60)) - 30.0) / syllableSamples_;
    firstFormant_ = draw(450, 650);
}

int16_t CalleeVoice::next() {
    if (at_ >= syllableSamples_ + pauseSamples_)
        startSyllable();
    uint32_t n = at_++;
    if (n >= syllableSamples_)
        return 0;
    double f0 = fundamental_ + glide_ * n;
    phase_ = std::fmod(phase_ + 2.0 * kPi * f0 / kRate, 2.0 * kPi);
    double sample = 0, weights = 0;
    // Harmonics are summed up to the 3400 Hz top of the telephone band. Each is weighted by its
    // nearness to the first formant and, at 0.35, to one at 1500 Hz; dividing by the weights keeps
    // the level steady as the pitch changes.
    for (int k = 1; k * f0 < 3400.0; ++k) {
        double weight =
            resonance(k * f0, firstFormant_, 120.0) + 0.35 * resonance(k * f0, 1500.0, 200.0);
        sample += weight * std::sin(k * phase_);
        weights += weight;
    }
    double envelope = std::sin(kPi * n / syllableSamples_);
    return static_cast<int16_t>(
        std::clamp(kPeak * envelope * sample / std::max(weights, 1e-9) * 1.6, -32767.0, 32767.0));
}

} // namespace carddriver
