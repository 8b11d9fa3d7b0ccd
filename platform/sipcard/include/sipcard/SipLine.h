#pragma once
#include "sipcard/SipResponse.h"

#include <carddriver/DtmfDetector.h>
#include <carddriver/LineTone.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace sipcard {

// One card line as an analog trunk whose far side is a SIP call. The card
// side, sample by sample: a seized line hears dial tone, the digits the card
// plays are recognised from its audio, and when the dialling has paused for
// the inter-digit time (or "#" came) the number goes out as a request to
// place a call. What the line then carries follows the call: ring-back made
// here on 180 without media, the far end's early media, the progress tone a
// failure stands for (see SipResponse), the callee's audio once answered,
// with the polarity reversed as an exchange does on answer, and busy tone
// after the far end hangs up. The network side feeds the call's events and
// audio in and takes the card's audio out.
//
// Every call has a number of its own; events of a call the line has already
// left are ignored, so a late answer can never reach the next call. The
// owner serialises every call into this object.
class SipLine {
public:
    enum class Phase {
        Idle,
        DialTone,
        Collecting,
        Calling,
        Ringing,
        EarlyMedia,
        Busy,
        Congestion,
        Sit,
        Connected,
        FarEndGone
    };
    struct Request {
        enum class Kind { Place, HangUp } kind;
        uint32_t call;
        std::string number;
    };

    // How much of the card's audio is held back before it is sent, so that a
    // key the card plays in band can be taken out once it is recognised and
    // sent as a telephone event instead.
    static constexpr size_t kLookAhead = 400;
    static constexpr size_t kFrame = 160;

    SipLine(uint32_t interDigitMillis, std::string stripPrefix);

    // One sample period: the card's hook state and what it sent; returns
    // what the line carries towards the card. Requests for the network are
    // appended to `requests`.
    uint8_t carry(bool offHook, uint8_t sent, std::vector<Request>& requests);

    // Events of call `call` from the network.
    // `provisional` is the answer as "<code> <reason>" ("180 Ringing").
    void ringing(uint32_t call, bool earlyMedia, const std::string& provisional = {});
    // `response` is the 2xx as "<code> <reason>" ("200 OK").
    void answered(uint32_t call, bool remoteTakesKeyEvents, const std::string& response = "200 OK");
    void failed(uint32_t call, SipResponse::Line line, const std::string& response);
    void farEndHungUp(uint32_t call, const std::string& response);
    void incoming(uint32_t call, const uint8_t* alaw, size_t length);
    // A telephone event from the far end: `end` closes the key's tone.
    void remoteKey(uint32_t call, char key, bool end);
    // One frame of the card's audio for call `call`, once enough is held;
    // false when there is none to send yet.
    bool outgoingFrame(uint32_t call, uint8_t frame[kFrame]);
    // A key the card played in band, to go as a telephone event; 0 for none.
    char takeKeyToSend(uint32_t call);

    uint32_t call() const { return call_; }
    bool reversed() const { return phase_ == Phase::Connected; }
    bool offHook() const { return phase_ != Phase::Idle; }
    // The number dialled on the present or last call, after the prefix.
    const std::string& number() const { return number_; }
    // The SIP final answer of the present or last call; while there is none
    // yet, the last provisional one ("180 Ringing"), so that a call given up
    // while it rang says how far it got; "" before any answer.
    const std::string& response() const { return response_.empty() ? provisional_ : response_; }
    // Set once the call is answered, for the call's recording.
    bool answeredNow() { return std::exchange(answeredNow_, false); }

private:
    void enter(Phase phase);
    void collect(uint8_t sent, std::vector<Request>& requests);
    uint8_t produce();
    uint8_t fromFarEnd();
    void takeSent(uint8_t sent);

    uint32_t interDigitSamples_;
    std::string stripPrefix_;
    Phase phase_ = Phase::Idle;
    uint32_t call_ = 0;
    uint64_t samples_ = 0;      // since seizure
    uint64_t phaseSamples_ = 0; // since entering the phase
    uint64_t lastDigitAt_ = 0;
    std::string dialled_;
    std::string number_;
    std::string response_;
    std::string provisional_;
    bool placed_ = false;
    bool answeredNow_ = false;
    carddriver::DtmfDetector dialDetector_;
    carddriver::LineTone tone_;
    std::deque<uint8_t> in_;
    bool playing_ = false; // the play-out margin was reached
    uint64_t samplesWithoutMedia_ = 0;
    // The far end's key as a tone on the line.
    char remoteKey_ = 0;
    bool remoteKeyEnded_ = false;
    // A key that came while the one before or its gap still sounded.
    char nextKey_ = 0;
    bool nextKeyEnded_ = false;
    uint64_t remoteKeySamples_ = 0;
    uint64_t keyGapSamples_ = 0;
    // The card's audio towards the far end, and its own keys.
    bool sendKeyEvents_ = false;
    std::deque<uint8_t> out_;
    carddriver::DtmfDetector sendDetector_;
    uint64_t muteSamples_ = 0;
    std::string keysToSend_;
};

} // namespace sipcard
