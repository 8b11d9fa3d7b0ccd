#pragma once

namespace sayline {

// The card's clock as the slots' workers see it. A card whose clock runs in
// real time needs nothing. On a virtual clock (the software card in tests
// and demonstrations) line time must stand still while a slot synthesises,
// or its first audio would come later on a slower machine: a worker holds
// the clock from a request until it waits for the API side again.
class LineClock {
public:
    virtual ~LineClock() = default;
    // Stops line time for work that takes real time; false when line time
    // is real time and nothing was held.
    virtual bool hold() = 0;
    // Ends a hold that hold() reported.
    virtual void release() = 0;
};

} // namespace sayline
