/*
 * Simulates the far end of each trunk channel as a per-sample state machine driven by carry. Going
 * off-hook seizes the trunk and plays dial tone. produce collects DTMF digits and, once the number
 * is complete or digits stop, routes it to a scenario chosen by number and by how many calls that
 * number has had. The scenario then plays progress tones, or answers and presses keys, plays a
 * greeting or faint noise, and may hang up. Echo of the caller's audio is mixed in, and when a
 * record folder is set each call is recorded and numbered. Going on-hook ends the call.
 */
#include "carddriver/SimulatedExchange.h"

#include "carddriver/AlawSample.h"
#include "carddriver/ClockService.h"

#include <algorithm>
#include <cmath>

namespace carddriver {
namespace {

constexpr uint64_t kSamplesPerMs = LineTone::kSamplesPerMs;
constexpr uint8_t kSilence = LineTone::kSilence;
// Caller audio above this magnitude counts as speech heard (about -40 dBm0).
constexpr int kSpeechMagnitude = 230;
constexpr uint64_t kKeyOnSamples = 100 * kSamplesPerMs;
constexpr uint64_t kKeyCycleSamples = 200 * kSamplesPerMs;

// The amplitude factor of a level in dB; no level is no echo.
float gainOf(const std::optional<double>& decibels) {
    // Example: -20 dB gives 10^(-1) = 0.1.
    return decibels ? static_cast<float>(std::pow(10.0, *decibels / 20.0)) : 0.0f;
}

} // namespace

SimulatedExchange::SimulatedExchange(uint16_t channels) : trunks_(channels) {}

bool SimulatedExchange::loadScenarioFile(const std::string& path, std::string* error) {
    return book_.loadFile(path, error);
}

void SimulatedExchange::addScenario(const std::string& number, CallScenario scenario) {
    book_.add(number, std::move(scenario));
}

void SimulatedExchange::addScenarioCalls(const std::string& number,
                                         std::vector<CallScenario> calls) {
    book_.addCalls(number, std::move(calls));
}

void SimulatedExchange::setCallRecordFolder(const std::string& folder) {
    recordFolder_ = folder;
}

// Every channel reports no ringing.
bool SimulatedExchange::ringing(uint16_t) const {
    return false;
}

bool SimulatedExchange::polarityReversed(uint16_t channel) const {
    return channel < trunks_.size() && trunks_[channel].reversed;
}

std::string SimulatedExchange::dialled(uint16_t channel) const {
    return channel < trunks_.size() ? trunks_[channel].digits : std::string();
}

bool SimulatedExchange::answered(uint16_t channel) const {
    return channel < trunks_.size() && trunks_[channel].state == State::Answered;
}

int64_t SimulatedExchange::microsAt(const Trunk& trunk) const {
    // Each sample is 125 µs at 8000 samples a second, so 8000 samples after seizure give
    // seizeMicros + 1,000,000.
    return trunk.seizeMicros + static_cast<int64_t>(trunk.samples) * 125;
}

void SimulatedExchange::enter(Trunk& trunk, State state) {
    trunk.state = state;
    // State timers such as ring-back and hang-up times count from this reset.
    trunk.stateSamples = 0;
    trunk.tone.reset();
    // Reversal holds only while the call is answered and the scenario asks for it; every other
    // state clears it.
    bool reversed = state == State::Answered && trunk.scenario.polarity;
    trunk.reversed = reversed;
    if (state == State::Answered)
        trunk.recorder.markAnswer(microsAt(trunk));
}

void SimulatedExchange::route(Trunk& trunk) {
    // The count per dialled number makes the n-th call to a number take its n-th scenario,
    // starting at 0. An unmatched number gets a default-built scenario.
    const CallScenario* scenario = book_.find(trunk.digits, callsTo_[trunk.digits]++);
    trunk.scenario = scenario ? *scenario : CallScenario{};
    // One flag per scripted key press, so each press is queued at most once per call.
    trunk.keyDone.assign(trunk.scenario.keys.size(), false);
    trunk.recorder.setNumber(trunk.digits);
    trunk.echoGain = gainOf(trunk.scenario.echoDb);
    // A post-dial delay keeps the line silent before the scenario's tone or ring-back starts.
    if (trunk.scenario.postDialMillis > 0)
        enter(trunk, State::PostDial);
    else
        startBehaviour(trunk);
}

void SimulatedExchange::startBehaviour(Trunk& trunk) {
    switch (trunk.scenario.behaviour) {
    case CallScenario::Behaviour::Answer:
    // NoAnswer rings like Answer; only the answer check in produce tells them apart.
    case CallScenario::Behaviour::NoAnswer:
        enter(trunk, State::RingBack);
        break;
    case CallScenario::Behaviour::Busy:
        enter(trunk, State::Busy);
        break;
    case CallScenario::Behaviour::Congestion:
        enter(trunk, State::Congestion);
        break;
    case CallScenario::Behaviour::Sit:
        enter(trunk, State::Sit);
        break;
    case CallScenario::Behaviour::Unreachable:
        enter(trunk, State::Silent);
        break;
    }
}

uint8_t SimulatedExchange::withEcho(const Trunk& trunk, uint8_t heard, uint8_t sent) const {
    if (trunk.echoGain <= 0)
        return heard;
    // Adds the caller's own audio scaled by the echo gain in the linear domain, then clamps to 16
    // bits. With gain 0.1 and sent decoding to 1000, 100 is added.
    float sum = AlawSample::decode(heard) + trunk.echoGain * AlawSample::decode(sent);
    return AlawSample::encode(static_cast<int16_t>(std::clamp(sum, -32768.0f, 32767.0f)));
}

std::string SimulatedExchange::recordingName(uint16_t channel) const {
    // Empty when recording is off, the channel is out of range, or no call has been numbered on
    // it.
    if (recordFolder_.empty() || channel >= trunks_.size() || trunks_[channel].sequence == 0)
        return {};
    const Trunk& trunk = trunks_[channel];
    return CallRecorder::fileName(recordFolder_, trunk.sequence, trunk.recorder.number());
}

void SimulatedExchange::endCall(Trunk& trunk) {
    // The recording is finished with the time of the last sample before the trunk goes idle.
    if (!recordFolder_.empty())
        trunk.recorder.finish(recordFolder_, microsAt(trunk), trunk.sequence);
    trunk.state = State::Idle;
    trunk.reversed = false;
}

uint8_t SimulatedExchange::carry(uint16_t channel, bool offHook, uint8_t sent) {
    if (channel >= trunks_.size())
        return kSilence;
    Trunk& trunk = trunks_[channel];
    if (!offHook) {
        if (trunk.state != State::Idle)
            endCall(trunk);
        return kSilence;
    }
    if (trunk.state == State::Idle) {
        // A fresh Trunk clears the digits, scenario, counters and key queue of the previous call.
        trunk = Trunk();
        trunk.seizeMicros = ClockService::nowMicros();
        // Numbered at seizure, so that the file is known while the call lasts.
        if (!recordFolder_.empty())
            trunk.sequence = ++callSequence_;
        trunk.recorder.start("", trunk.seizeMicros);
        // The default echo applies from seizure, before any number has been routed.
        trunk.echoGain = gainOf(book_.defaults().echoDb);
        enter(trunk, State::DialTone);
    }
    // produce runs before the counters move on, so it sees the index of the sample it is making.
    uint8_t heard = withEcho(trunk, produce(trunk, sent), sent);
    if (!recordFolder_.empty())
        trunk.recorder.add(sent, heard);
    ++trunk.samples;
    ++trunk.stateSamples;
    return heard;
}

uint8_t SimulatedExchange::produce(Trunk& trunk, uint8_t sent) {
    if (trunk.state == State::DialTone || trunk.state == State::Collecting) {
        if (int code = trunk.detector.feed(AlawSample::decode(sent))) {
            trunk.digits += LineTone::keyOfCode(code);
            trunk.lastDigitAt = trunk.samples;
            if (trunk.state == State::DialTone)
                enter(trunk, State::Collecting);
        }
        if (trunk.state == State::Collecting) {
            // Complete means the digits match an entry other than the one "*" finds, and no longer
            // number starts with them. Otherwise routing waits for the inter-digit timeout.
            bool complete = book_.find(trunk.digits) != nullptr &&
                            book_.find(trunk.digits) != book_.find("*") &&
                            !book_.isPrefixOfLonger(trunk.digits);
            bool timedOut = trunk.samples - trunk.lastDigitAt >= kInterDigitMillis * kSamplesPerMs;
            // Wait for the key tone to end before routing so that it is not
            // heard as the callee's audio.
            bool quiet = trunk.samples - trunk.lastDigitAt >= 100 * kSamplesPerMs;
            // A complete number is routed only after 100 ms (800 samples) without a new digit,
            // while a timeout routes whatever was dialled.
            if ((complete && quiet) || timedOut)
                route(trunk);
        }
    }
    const uint64_t t = trunk.stateSamples;
    switch (trunk.state) {
    case State::Idle:
    case State::Collecting:
    case State::Silent:
        return kSilence;
    case State::PostDial:
        // A 500 ms post-dial wait is 4000 samples, so the behaviour starts at t = 3999.
        if (t + 1 >= trunk.scenario.postDialMillis * kSamplesPerMs)
            startBehaviour(trunk);
        return kSilence;
    case State::DialTone:
        return trunk.tone.progress(LineTone::Progress::Dial, t);
    case State::RingBack: {
        // The answer check comes first, so if both times are reached together the call is
        // answered.
        if (trunk.scenario.behaviour == CallScenario::Behaviour::Answer &&
            t >= trunk.scenario.answerAfterMillis * kSamplesPerMs) {
            enter(trunk, State::Answered);
            return kSilence;
        }
        if (trunk.scenario.hangUpWhileRingingMillis &&
            t >= *trunk.scenario.hangUpWhileRingingMillis * kSamplesPerMs) {
            enter(trunk, State::CalleeGone);
            return kSilence;
        }
        return trunk.tone.progress(LineTone::Progress::RingBack, t);
    }
    case State::Busy:
    // A callee who hung up is heard as busy tone.
    case State::CalleeGone:
        return trunk.tone.progress(LineTone::Progress::Busy, t);
    case State::Congestion:
        return trunk.tone.progress(LineTone::Progress::Congestion, t);
    case State::Sit:
        return trunk.tone.progress(LineTone::Progress::Sit, t);
    case State::Answered:
        break;
    }

    // Answered: listen to the caller, press keys, maybe hang up.
    int magnitude = std::abs(AlawSample::decode(sent));
    if (magnitude > kSpeechMagnitude)
        ++trunk.speechSamples;
    for (size_t i = 0; i < trunk.scenario.keys.size(); ++i) {
        const auto& press = trunk.scenario.keys[i];
        // A press waits either on time since answer or on the number of samples louder than
        // kSpeechMagnitude, so it can follow the caller speaking.
        uint64_t clock = press.afterSpeech ? trunk.speechSamples : t;
        if (!trunk.keyDone[i] && clock >= press.atMillis * kSamplesPerMs) {
            trunk.keyDone[i] = true;
            // Restarting the key clock only on an empty queue keeps a key that is already playing
            // from being cut short.
            if (trunk.pendingKeys.empty())
                trunk.keySamples = 0;
            trunk.pendingKeys += press.keys;
        }
    }
    // Hang-up is checked after keys are queued but before they play, so it also cuts off pending
    // keys.
    if (trunk.scenario.hangUpAfterMillis &&
        t >= *trunk.scenario.hangUpAfterMillis * kSamplesPerMs) {
        enter(trunk, State::CalleeGone);
        return kSilence;
    }
    if (!trunk.pendingKeys.empty()) {
        // Each key is 100 ms of tone, then 100 ms of silence, so the queued keys "12" take 400 ms,
        // or 3200 samples.
        uint64_t k = trunk.keySamples++;
        char key = trunk.pendingKeys.front();
        if (k == 0)
            trunk.recorder.markKey(key, microsAt(trunk));
        uint8_t out = kSilence;
        if (k < kKeyOnSamples)
            out = trunk.tone.key(key);
        if (trunk.keySamples >= kKeyCycleSamples) {
            trunk.pendingKeys.erase(0, 1);
            trunk.keySamples = 0;
            // Each key starts with the tone phases at zero.
            trunk.tone.reset();
        }
        return out;
    }
    // The greeting plays only while no keys are pending; its time still runs while keys play.
    if (t < trunk.scenario.greetingMillis * kSamplesPerMs)
        return AlawSample::encode(trunk.voice.next());
    // Faint line noise, about -60 dBm0.
    trunk.noise = trunk.noise * 1103515245u + 12345u;
    // Bits 16 to 21 of the generator give 0 to 63, shifted to -32 to 31.
    int16_t noise = static_cast<int16_t>(static_cast<int>((trunk.noise >> 16) & 63) - 32);
    return AlawSample::encode(noise);
}

} // namespace carddriver
