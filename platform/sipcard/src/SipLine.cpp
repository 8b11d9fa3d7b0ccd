#include "sipcard/SipLine.h"

#include <carddriver/AlawSample.h>

#include <algorithm>
#include <utility>

namespace sipcard {
namespace {

using carddriver::LineTone;
constexpr uint64_t kMs = LineTone::kSamplesPerMs;
constexpr uint8_t kSilence = LineTone::kSilence;
// Audio waiting for the card beyond this is dropped, oldest first, so that a
// stalled card never builds up delay on the call.
constexpr size_t kMaxIncoming = 500 * kMs;
constexpr size_t kMaxOutgoing = 1000 * kMs;
// Early media that stops for this long gives way to ring-back made here.
constexpr uint64_t kMediaGapSamples = 500 * kMs;
// A far-end key sounds at least this long, at most this long without its
// end, and is followed by this much silence.
constexpr uint64_t kKeyMinSamples = 80 * kMs;
constexpr uint64_t kKeyMaxSamples = 2000 * kMs;
constexpr uint64_t kKeyGapSamples = 60 * kMs;
// The card's own key, once recognised, is muted for what is left of it.
constexpr uint64_t kKeyMuteSamples = 100 * kMs;
constexpr size_t kMaxNumber = 32;
constexpr size_t kPlayoutMargin = 40 * kMs;

} // namespace

SipLine::SipLine(uint32_t interDigitMillis, std::string stripPrefix)
    : interDigitSamples_(interDigitMillis * kMs), stripPrefix_(std::move(stripPrefix)) {}

void SipLine::enter(Phase phase) {
    phase_ = phase;
    phaseSamples_ = 0;
    tone_.reset();
}

uint8_t SipLine::carry(bool offHook, uint8_t sent, std::vector<Request>& requests) {
    if (!offHook) {
        if (phase_ != Phase::Idle) {
            if (placed_)
                requests.push_back({Request::Kind::HangUp, call_, {}});
            enter(Phase::Idle);
        }
        return kSilence;
    }
    if (phase_ == Phase::Idle) {
        ++call_;
        samples_ = 0;
        lastDigitAt_ = 0;
        dialled_.clear();
        number_.clear();
        response_.clear();
        provisional_.clear();
        placed_ = false;
        answeredNow_ = false;
        dialDetector_.reset();
        sendDetector_.reset();
        in_.clear();
        playing_ = false;
        out_.clear();
        remoteKey_ = nextKey_ = 0;
        keysToSend_.clear();
        muteSamples_ = keyGapSamples_ = 0;
        sendKeyEvents_ = false;
        enter(Phase::DialTone);
    }
    if (phase_ == Phase::DialTone || phase_ == Phase::Collecting)
        collect(sent, requests);
    if (phase_ == Phase::Connected)
        takeSent(sent);
    uint8_t heard = produce();
    ++samples_;
    ++phaseSamples_;
    return heard;
}

void SipLine::collect(uint8_t sent, std::vector<Request>& requests) {
    bool end = false;
    if (int code = dialDetector_.feed(carddriver::AlawSample::decode(sent))) {
        char key = LineTone::keyOfCode(code);
        if (key == '#')
            end = true;
        else if (dialled_.size() < kMaxNumber)
            dialled_ += key;
        lastDigitAt_ = samples_;
        if (phase_ == Phase::DialTone)
            enter(Phase::Collecting);
    }
    if (phase_ != Phase::Collecting)
        return;
    if (!end && samples_ - lastDigitAt_ < interDigitSamples_)
        return;
    number_ = dialled_;
    if (!stripPrefix_.empty() && number_.rfind(stripPrefix_, 0) == 0)
        number_.erase(0, stripPrefix_.size());
    if (number_.empty()) {
        // Nothing to call: what an exchange gives an incomplete number.
        enter(Phase::Sit);
        return;
    }
    placed_ = true;
    requests.push_back({Request::Kind::Place, call_, number_});
    enter(Phase::Calling);
}

void SipLine::ringing(uint32_t call, bool earlyMedia, const std::string& provisional) {
    if (call != call_ ||
        (phase_ != Phase::Calling && phase_ != Phase::Ringing && phase_ != Phase::EarlyMedia))
        return;
    if (!provisional.empty())
        provisional_ = provisional;
    Phase next = earlyMedia ? Phase::EarlyMedia : Phase::Ringing;
    if (next != phase_) {
        enter(next);
        samplesWithoutMedia_ = 0;
    }
}

void SipLine::answered(uint32_t call, bool remoteTakesKeyEvents, const std::string& response) {
    if (call != call_ || phase_ == Phase::Idle || phase_ == Phase::Connected ||
        phase_ == Phase::FarEndGone)
        return;
    sendKeyEvents_ = remoteTakesKeyEvents;
    response_ = response;
    answeredNow_ = true;
    in_.clear();
    playing_ = false;
    enter(Phase::Connected);
}

void SipLine::failed(uint32_t call, SipResponse::Line line, const std::string& response) {
    if (call != call_ || phase_ == Phase::Idle)
        return;
    response_ = response;
    if (phase_ == Phase::Connected || phase_ == Phase::FarEndGone) {
        enter(Phase::FarEndGone);
        return;
    }
    switch (line) {
    case SipResponse::Line::RingBack:
        // Nobody answered: the line rings on until the card gives up.
        if (phase_ != Phase::Ringing)
            enter(Phase::Ringing);
        break;
    case SipResponse::Line::Busy:
        enter(Phase::Busy);
        break;
    case SipResponse::Line::Congestion:
        enter(Phase::Congestion);
        break;
    case SipResponse::Line::Sit:
        enter(Phase::Sit);
        break;
    }
}

void SipLine::farEndHungUp(uint32_t call, const std::string& response) {
    if (call != call_ || phase_ != Phase::Connected)
        return;
    if (!response.empty())
        response_ = response;
    enter(Phase::FarEndGone);
}

void SipLine::incoming(uint32_t call, const uint8_t* alaw, size_t length) {
    if (call != call_ || (phase_ != Phase::Connected && phase_ != Phase::EarlyMedia))
        return;
    in_.insert(in_.end(), alaw, alaw + length);
    if (in_.size() > kMaxIncoming)
        in_.erase(in_.begin(), in_.begin() + static_cast<long>(in_.size() - kMaxIncoming));
}

void SipLine::remoteKey(uint32_t call, char key, bool end) {
    if (call != call_ || phase_ != Phase::Connected)
        return;
    if (end) {
        if (nextKey_ == key)
            nextKeyEnded_ = true;
        else if (remoteKey_ == key)
            remoteKeyEnded_ = true;
        return;
    }
    if ((remoteKey_ == key && !remoteKeyEnded_) || (nextKey_ == key && !nextKeyEnded_))
        return; // the same key again before its end: still the one press
    if (remoteKey_ != 0 || keyGapSamples_ > 0) {
        // The key before still sounds, or its gap: this one follows them,
        // and its start ends the one before even if that end was lost.
        remoteKeyEnded_ = true;
        nextKey_ = key;
        nextKeyEnded_ = false;
        return;
    }
    remoteKey_ = key;
    remoteKeyEnded_ = false;
    remoteKeySamples_ = 0;
    tone_.reset();
}

uint8_t SipLine::fromFarEnd() {
    uint8_t sample = kSilence; // comfort silence while packets are missing
    // Play-out starts with a margin in hand, so that the card reading ahead
    // of the packet tick does not cut holes into the far end's audio.
    if (!playing_ && in_.size() >= kPlayoutMargin)
        playing_ = true;
    if (playing_ && !in_.empty()) {
        sample = in_.front();
        in_.pop_front();
        samplesWithoutMedia_ = 0;
    } else if (in_.empty()) {
        playing_ = false;
        ++samplesWithoutMedia_;
    }
    if (phase_ != Phase::Connected)
        return sample;
    // A key's telephone event sounds as the key's tones in place of the audio,
    // so the card recognises it as it does a key pressed in band.
    if (remoteKey_ != 0) {
        const bool done = (remoteKeyEnded_ && remoteKeySamples_ >= kKeyMinSamples) ||
                          remoteKeySamples_ >= kKeyMaxSamples;
        if (!done) {
            ++remoteKeySamples_;
            return tone_.key(remoteKey_);
        }
        remoteKey_ = 0;
        keyGapSamples_ = kKeyGapSamples;
    }
    if (keyGapSamples_ > 0) {
        --keyGapSamples_;
        return kSilence;
    }
    if (nextKey_ != 0) {
        remoteKey_ = std::exchange(nextKey_, 0);
        remoteKeyEnded_ = nextKeyEnded_;
        remoteKeySamples_ = 1;
        tone_.reset();
        return tone_.key(remoteKey_);
    }
    return sample;
}

uint8_t SipLine::produce() {
    switch (phase_) {
    case Phase::Idle:
    case Phase::Collecting:
    case Phase::Calling:
        return kSilence;
    case Phase::DialTone:
        return tone_.progress(LineTone::Progress::Dial, phaseSamples_);
    case Phase::Ringing:
        return tone_.progress(LineTone::Progress::RingBack, phaseSamples_);
    case Phase::EarlyMedia: {
        uint8_t sample = fromFarEnd();
        // Early media that never comes, or stops, must still sound like a
        // call ringing rather than a dead line.
        return samplesWithoutMedia_ > kMediaGapSamples
                   ? tone_.progress(LineTone::Progress::RingBack,
                                    samplesWithoutMedia_ - kMediaGapSamples - 1)
                   : sample;
    }
    case Phase::Busy:
    case Phase::FarEndGone:
        return tone_.progress(LineTone::Progress::Busy, phaseSamples_);
    case Phase::Congestion:
        return tone_.progress(LineTone::Progress::Congestion, phaseSamples_);
    case Phase::Sit:
        return tone_.progress(LineTone::Progress::Sit, phaseSamples_);
    case Phase::Connected:
        return fromFarEnd();
    }
    return kSilence;
}

void SipLine::takeSent(uint8_t sent) {
    if (sendKeyEvents_) {
        if (int code = sendDetector_.feed(carddriver::AlawSample::decode(sent))) {
            keysToSend_ += LineTone::keyOfCode(code);
            // The key's start is still held back: take it out of the audio.
            const size_t back = std::min(out_.size(), kLookAhead);
            std::fill(out_.end() - static_cast<long>(back), out_.end(), kSilence);
            muteSamples_ = kKeyMuteSamples;
        }
        if (muteSamples_ > 0) {
            --muteSamples_;
            sent = kSilence;
        }
    }
    out_.push_back(sent);
    if (out_.size() > kMaxOutgoing)
        out_.erase(out_.begin(), out_.begin() + static_cast<long>(out_.size() - kMaxOutgoing));
}

bool SipLine::outgoingFrame(uint32_t call, uint8_t frame[kFrame]) {
    if (call != call_ || phase_ != Phase::Connected || out_.size() < kLookAhead + kFrame)
        return false;
    std::copy_n(out_.begin(), kFrame, frame);
    out_.erase(out_.begin(), out_.begin() + kFrame);
    return true;
}

char SipLine::takeKeyToSend(uint32_t call) {
    if (call != call_ || keysToSend_.empty())
        return 0;
    char key = keysToSend_.front();
    keysToSend_.erase(0, 1);
    return key;
}

} // namespace sipcard
