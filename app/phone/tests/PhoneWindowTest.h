#pragma once

#include "FakeExchange.h"
#include "TestServices.h"
#include "VoiceCard.h"

// A telephone window test: the windows work the fake exchange, whose clock
// and the program's move together, 200 ms a tick.
class FakeCard {
public:
    explicit FakeCard(FixedClock& clock, int channels = 1) : ex(channels), clock_(clock) {
        const VoiceCard::Ports ports{&ex, &ex, &ex};
        VoiceCard::setPorts(&ports);
    }
    ~FakeCard() { VoiceCard::setPorts(nullptr); }

    // One tick of the window's dialling timer.
    template <class Window> void tick(Window& window, int n = 1) {
        for (int i = 0; i < n; ++i) {
            ex.now += 200;
            clock_.at = clock_.at.addMSecs(200);
            window.Timer1Timer();
        }
    }
    template <class Window, class Done> bool tickUntil(Window& window, Done done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i)
            tick(window);
        return done();
    }

    FakeExchange ex;

private:
    FixedClock& clock_;
};
