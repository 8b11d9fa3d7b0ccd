#pragma once
#include "carddriver/CallRecorder.h"
#include "carddriver/CallScenarioBook.h"
#include "carddriver/CalleeVoice.h"
#include "carddriver/DtmfDetector.h"
#include "carddriver/LineTone.h"
#include "carddriver/TrunkExchange.h"

#include <map>
#include <string>
#include <vector>

namespace carddriver {

// A telephone exchange behind the software card's trunks. A seized line gets
// dial tone; the DTMF digits the card plays are recognised from its audio,
// and the number then behaves as its scenario says: after its post-dial
// delay, ring-back 450 Hz 1 s on / 4 s off, busy 450 Hz 350/350 ms,
// congestion 450 Hz 700/700 ms, the special information tone, silence, or an
// answer with the callee's greeting and then faint line noise, the callee's
// key presses as real DTMF and a hang-up (busy tone follows it). Answer and
// hang-up reverse the line polarity unless the scenario turns that off. A
// scenario's echo adds the card's own audio back onto the line, as a
// hybrid does. Successive calls to one number follow its "then" list.
class SimulatedExchange : public TrunkExchange {
public:
    static constexpr uint32_t kInterDigitMillis = 3000;

    explicit SimulatedExchange(uint16_t channels);

    // False with `error` (file and line) when the file is missing or wrong.
    bool loadScenarioFile(const std::string& path, std::string* error = nullptr);
    void addScenario(const std::string& number, CallScenario scenario);
    void addScenarioCalls(const std::string& number, std::vector<CallScenario> calls);
    void setCallRecordFolder(const std::string& folder);

    uint8_t carry(uint16_t channel, bool offHook, uint8_t sent) override;
    bool ringing(uint16_t channel) const override;
    bool polarityReversed(uint16_t channel) const override;
    std::string recordingName(uint16_t channel) const override;

    // The digits dialled on the channel's current (or last) call.
    std::string dialled(uint16_t channel) const;
    bool answered(uint16_t channel) const;

private:
    enum class State {
        Idle,
        DialTone,
        Collecting,
        PostDial,
        RingBack,
        Busy,
        Congestion,
        Sit,
        Silent,
        Answered,
        CalleeGone
    };
    struct Trunk {
        State state = State::Idle;
        uint64_t samples = 0;      // since seizure
        uint64_t stateSamples = 0; // since entering the state
        uint64_t lastDigitAt = 0;
        std::string digits;
        CallScenario scenario;
        uint64_t speechSamples = 0;
        std::vector<bool> keyDone;
        std::string pendingKeys;
        uint64_t keySamples = 0;
        LineTone tone;
        uint32_t noise = 12345;
        int64_t seizeMicros = 0;
        int sequence = 0; // of the call's recording; 0 when not recorded
        bool reversed = false;
        float echoGain = 0; // of the card's own audio returned on the line
        CalleeVoice voice;
        DtmfDetector detector;
        CallRecorder recorder;
    };

    void enter(Trunk& trunk, State state);
    void route(Trunk& trunk);
    void startBehaviour(Trunk& trunk);
    uint8_t withEcho(const Trunk& trunk, uint8_t heard, uint8_t sent) const;
    uint8_t produce(Trunk& trunk, uint8_t sent);
    void endCall(Trunk& trunk);
    int64_t microsAt(const Trunk& trunk) const;

    std::vector<Trunk> trunks_;
    CallScenarioBook book_;
    std::map<std::string, int> callsTo_;
    std::string recordFolder_;
    int callSequence_ = 0;
};

} // namespace carddriver
