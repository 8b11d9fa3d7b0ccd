/*
 * Follows one channel's call through Idle, DialTone, Dialling, Classifying and Done, moving on
 * only when checkDial or checkBusy is polled. Each poll feeds the periods the card gathered since
 * the previous read into a CadenceReader, and each detection restart swaps in a fresh reader.
 * start begins a call; reset returns the channel to Idle.
 */
#include "DialChannel.h"

#include "linecard/Linecard.h"
#include "tonecheck/Tonecheck.h"

#include <array>

namespace tonecheck {

// ",,12,3456" gives ",", ",", "12", ",", "3456"; an empty string gives no steps.
std::vector<std::string> DialChannel::stepsOf(const std::string& dialString) {
    std::vector<std::string> steps;
    for (char c : dialString) {
        if (c == ',')
            steps.emplace_back(",");
        else if (steps.empty() || steps.back() == ",")
            steps.emplace_back(1, c);
        else
            steps.back() += c;
    }
    return steps;
}

// reset first drops the earlier call's steps, reader and result; the polarity taken here is what
// classify compares against.
void DialChannel::start(std::vector<std::string> steps) {
    reset();
    steps_ = std::move(steps);
    referencePolarity_ = CheckPolarity(channel_);
    StartTimer(channel_, kDialToneTimer);
    restartDetection(false);
    stage_ = Stage::DialTone;
}

void DialChannel::restartDetection(bool forClassifying) {
    if (forClassifying)
        StartCheckSingleFreqTone(channel_, kInformationToneHz);
    else
        StartSigCheck(channel_);
    reader_ = CadenceReader();
    firstRead_ = true;
}

// Feeds the periods the card has gathered since the last read.
void DialChannel::readSignal() {
    // The card's buffer is a 512-entry ring: with lastEnd_ 500 and a new end of 20, fresh is 32.
    // The count is taken modulo 512, so reads must come less than 512 periods apart. When
    // ReadSigBuf does not return 1 nothing is fed and lastEnd_ stays.
    uint16_t position = 0, count = 0;
    std::array<uint8_t, 512> bits{};
    if (ReadSigBuf(channel_, &position, &count, bits.data()) != 1)
        return;
    uint32_t end = (position + count) % 512u;
    uint32_t fresh = firstRead_ ? count : (end + 512u - lastEnd_) % 512u;
    if (fresh > count)
        fresh = count;
    for (uint32_t i = 0; i < fresh; ++i) {
        uint8_t byte = bits[(end + 512u - fresh + i) % 512u];
        // Each byte carries eight channels' bits; this channel's is bit channel % 8.
        reader_.feed(((byte >> (channel_ % 8)) & 1) != 0);
    }
    lastEnd_ = end;
    firstRead_ = false;
}

// A step is started once and then polled; a poll returns while its step is unfinished and resumes
// there next time, and one poll may finish several steps.
void DialChannel::dial() {
    while (step_ < steps_.size()) {
        const std::string& step = steps_[step_];
        if (step == ",") {
            if (!stepStarted_)
                StartTimer(channel_, kPauseTimer);
            stepStarted_ = true;
            if (ElapseTime(channel_, kPauseTimer) < kPauseCs)
                return;
        } else {
            if (!stepStarted_)
                SendDtmfBuf(channel_, step.c_str());
            stepStarted_ = true;
            if (CheckSendEnd(channel_) != 1)
                return;
        }
        ++step_;
        stepStarted_ = false;
    }
    restartDetection(true);
    StartTimer(channel_, kClassifyTimer);
    stage_ = Stage::Classifying;
}

// The order of checks is the priority: a polarity change wins even when busy tone has been heard.
int32_t DialChannel::classify() {
    readSignal();
    if (CheckPolarity(channel_) != referencePolarity_)
        return SIG_CONNECTED;
    if (SingleFreqToneCheckResult(channel_) == 1)
        return SIG_NO_SIGNAL;
    if (reader_.busyHeard())
        return SIG_BUSY;
    if (reader_.ringBackHeard() && reader_.irregularRuns() >= kVoiceRuns)
        return SIG_CONNECTED;
    if (reader_.inTone() && reader_.runLength() >= kSteadyTonePeriods)
        return SIG_NO_SIGNAL;
    // Timers count centiseconds: 2000 is 20 s and 6000 is 60 s from the end of dialling.
    int32_t elapsed = ElapseTime(channel_, kClassifyTimer);
    if (!reader_.toneSeen() && elapsed >= kSilenceCs)
        return SIG_NO_SIGNAL;
    if (elapsed >= kRingBackCs)
        return SIG_NO_ANSWER;
    return SIG_WORKING;
}

int32_t DialChannel::checkDial() {
    switch (stage_) {
    case Stage::Idle:
        return SIG_WORKING;
    case Stage::DialTone:
        readSignal();
        // 10 periods of 32 ms are the 320 ms of dial tone; result_ stays 0 until the 5 s wait runs
        // out.
        if (reader_.inTone() && reader_.runLength() >= kDialTonePeriods) {
            stage_ = Stage::Dialling;
        } else {
            if (ElapseTime(channel_, kDialToneTimer) >= kDialToneWaitCs) {
                result_ = SIG_NO_SIGNAL;
                stage_ = Stage::Done;
            }
            return result_;
        }
        [[fallthrough]];
    case Stage::Dialling:
        dial();
        if (stage_ != Stage::Classifying)
            return SIG_WORKING;
        [[fallthrough]];
    case Stage::Classifying:
        result_ = classify();
        if (result_ != SIG_WORKING)
            stage_ = Stage::Done;
        return result_;
    case Stage::Done:
        // Reading goes on after the result so that checkBusy can still hear busy tone after an
        // answer.
        readSignal();
        return result_;
    }
    return SIG_WORKING;
}

int32_t DialChannel::checkBusy() {
    if (stage_ == Stage::Idle)
        return 0;
    // The dialling goes on whichever of the two checks the caller polls.
    if (stage_ == Stage::Done)
        readSignal();
    else
        checkDial();
    // Before dialling ends the reader holds dial tone, so busy is not reported then.
    bool dialled = stage_ == Stage::Classifying || stage_ == Stage::Done;
    return dialled && reader_.busyHeard() ? 1 : 0;
}

} // namespace tonecheck
