/*
 * Connects a card's channels to SIP calls. Each channel has a SipLine in table_, which carry feeds
 * one A-law sample at a time, returning what the card hears. Requests a line raises during a
 * sample are posted to agent_, which shares table_. A table_.mutex guards the lines, the record
 * folder and the per-channel recordings. While a record folder is set, each call from seizure to
 * release is recorded under a sequence number.
 */
#include "sipcard/SipExchange.h"

#include <carddriver/ClockService.h>

namespace sipcard {

SipExchange::SipExchange(SipCardConfig config, uint16_t channels)
    : config_(std::move(config)), recordings_(channels), agent_(config_, table_) {
    table_.lines.reserve(channels);
    for (uint16_t i = 0; i < channels; ++i)
        table_.lines.emplace_back(config_.interDigitMillis, config_.stripPrefix);
}

// Stops the agent before the table and recordings it uses are destroyed.
SipExchange::~SipExchange() {
    agent_.stop();
}

bool SipExchange::start(std::string* error) {
    return agent_.start(error);
}

void SipExchange::setCallRecordFolder(const std::string& folder) {
    std::lock_guard lock(table_.mutex);
    recordFolder_ = folder;
}

void SipExchange::attachCard(std::function<void()> catchUp) {
    agent_.setPump(std::move(catchUp));
}

// A channel outside the table hears silence. requests_ is one buffer reused by every channel, so
// it is cleared and filled only while the lock is held.
uint8_t SipExchange::carry(uint16_t channel, bool offHook, uint8_t sent) {
    std::lock_guard lock(table_.mutex);
    if (channel >= table_.lines.size())
        return carddriver::LineTone::kSilence;
    SipLine& line = table_.lines[channel];
    Recording& rec = recordings_[channel];
    const bool wasOffHook = line.offHook();
    requests_.clear();
    const uint8_t heard = line.carry(offHook, sent, requests_);
    if (!recordFolder_.empty()) {
        if (!wasOffHook && offHook) {
            // Numbered at seizure, so that the file is known while the call lasts.
            rec = Recording();
            rec.sequence = ++callSequence_;
            rec.seizeMicros = carddriver::ClockService::nowMicros();
            rec.recorder.start("", rec.seizeMicros);
        }
        // Each sample adds 125 µs to the seizure time, so after 8000 samples the time is one
        // second past seizure.
        const int64_t at = rec.seizeMicros + static_cast<int64_t>(rec.samples) * 125;
        if (wasOffHook && !offHook) {
            rec.recorder.finish(recordFolder_, at, rec.sequence);
        } else if (offHook) {
            if (rec.recorder.number() != line.number())
                rec.recorder.setNumber(line.number());
            if (line.answeredNow())
                rec.recorder.markAnswer(at);
            rec.recorder.add(sent, heard);
            ++rec.samples;
        }
    }
    // Posting happens while the lock is still held, after the line has changed state.
    if (!requests_.empty())
        agent_.post(channel, requests_);
    return heard;
}

bool SipExchange::ringing(uint16_t) const {
    return false; // incoming calls are declined
}

bool SipExchange::polarityReversed(uint16_t channel) const {
    std::lock_guard lock(table_.mutex);
    return channel < table_.lines.size() && table_.lines[channel].reversed();
}

// An empty name means no recording has started on this channel since the folder was set.
std::string SipExchange::recordingName(uint16_t channel) const {
    std::lock_guard lock(table_.mutex);
    if (recordFolder_.empty() || channel >= recordings_.size() ||
        recordings_[channel].sequence == 0)
        return {};
    const Recording& rec = recordings_[channel];
    return carddriver::CallRecorder::fileName(recordFolder_, rec.sequence,
                                              table_.lines[channel].number());
}

std::string SipExchange::callResponse(uint16_t channel) const {
    std::lock_guard lock(table_.mutex);
    return channel < table_.lines.size() ? table_.lines[channel].response() : std::string();
}

} // namespace sipcard
