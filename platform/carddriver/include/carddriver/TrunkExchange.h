#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace carddriver {

// What sits behind the trunk lines: it hears what the card plays and
// answers, sample by sample, with what the card receives.
class TrunkExchange {
public:
    virtual ~TrunkExchange() = default;
    // One sample period on `channel`; `offHook` is the card's hook state.
    virtual uint8_t carry(uint16_t channel, bool offHook, uint8_t sent) = 0;
    // Ringing current towards the card (an incoming call).
    virtual bool ringing(uint16_t channel) const = 0;
    // The line's polarity, reversed while a call is answered.
    virtual bool polarityReversed(uint16_t channel) const = 0;
    // The file the line's present call (or, once over, its last call) is
    // recorded into; "" when calls are not recorded.
    virtual std::string recordingName(uint16_t) const { return {}; }
    // How the far side ended the line's present (or last) call attempt, as
    // "<code> <reason>" ("486 Busy Here"); "" where the trunk has no such
    // answer, as on an analog exchange.
    virtual std::string callResponse(uint16_t) const { return {}; }
    // The card hands over how to bring its lines up to the present (null
    // when it lets go). An exchange fed in real time from outside, by a
    // network, calls it so that the lines keep pace with its packets rather
    // than with the program's requests.
    virtual void attachCard(std::function<void()> catchUp) { (void)catchUp; }
    // True when the far side lives in real time (a network): the card's
    // clock must then be the real one.
    virtual bool realTime() const { return false; }
};

} // namespace carddriver
