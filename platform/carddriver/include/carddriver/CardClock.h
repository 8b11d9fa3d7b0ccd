#pragma once
#include <cstdint>

namespace carddriver {

// Wall-clock time in microseconds since the Unix epoch (UTC). The card's
// buffers and the library's channel timers both read it, so that a test that
// moves a virtual clock moves the card's audio and the timers together.
class CardClock {
public:
    virtual ~CardClock() = default;
    virtual int64_t nowMicros() const = 0;
    // Lets `micros` pass: a real clock sleeps, a virtual one moves itself on.
    virtual void wait(int64_t micros) = 0;
    // Work beside the line that takes real time (speech synthesis) holds a
    // virtual clock where it is until released, so that what the line
    // carries does not depend on the machine's speed. False when the clock
    // is real time and there is nothing to hold.
    virtual bool hold() { return false; }
    // Ends one hold.
    virtual void release() {}
};

} // namespace carddriver
