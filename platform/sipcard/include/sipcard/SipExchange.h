#pragma once
#include "sipcard/SipAgent.h"
#include "sipcard/SipCardConfig.h"
#include "sipcard/SipLine.h"

#include <carddriver/CallRecorder.h>
#include <carddriver/TrunkExchange.h>

#include <memory>
#include <string>
#include <vector>

namespace sipcard {

// The card's trunk lines as SIP calls: each line is a SipLine, and the
// SipAgent places and carries the calls they ask for. The card sees analog
// lines (dial tone, the digits it dials, ring-back, busy, polarity reversal
// on answer, the callee's keys as DTMF) and nothing above it changes.
class SipExchange : public carddriver::TrunkExchange {
public:
    SipExchange(SipCardConfig config, uint16_t channels);
    ~SipExchange() override;

    // Starts the SIP agent; false with `error` when it cannot work.
    bool start(std::string* error);
    // Folder for one WAV and a log line per call, as on the simulated exchange.
    void setCallRecordFolder(const std::string& folder);

    uint8_t carry(uint16_t channel, bool offHook, uint8_t sent) override;
    bool ringing(uint16_t channel) const override;
    bool polarityReversed(uint16_t channel) const override;
    std::string recordingName(uint16_t channel) const override;
    std::string callResponse(uint16_t channel) const override;
    void attachCard(std::function<void()> catchUp) override;
    bool realTime() const override { return true; }

private:
    struct Recording {
        int sequence = 0; // of the call's recording; 0 when not recorded
        int64_t seizeMicros = 0;
        uint64_t samples = 0;
        carddriver::CallRecorder recorder;
    };

    SipCardConfig config_;
    mutable SipLineTable table_;
    std::vector<Recording> recordings_; // under table_.mutex
    std::string recordFolder_;
    int callSequence_ = 0;
    std::vector<SipLine::Request> requests_; // scratch, under table_.mutex
    SipAgent agent_;
};

} // namespace sipcard
