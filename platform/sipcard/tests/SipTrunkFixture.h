#pragma once
// A card library session whose lines are SIP calls towards a sipp far end,
// on the real clock, served every 200 ms as the call engine serves it.
#include "LinecardFixture.h"
#include "SipPeer.h"

#include <cstdint>
#include <string>
#include <vector>

class SipTrunk : public LinecardFixture {
protected:
    void SetUp() override;

    // SIPCARD.INI towards `far`, SOFTCARD.INI recording every call; then the
    // card as the library builds it, loaded and enabled.
    void startCard(const sipcard::test::SipPeer& far, int lines, const std::string& extra = {});
    // Lets `millis` pass, serving the card every 200 ms as the call engine does.
    void serve(int millis);
    // Seizes the line and dials through the call-progress library.
    void dial(int channel, const std::string& number);
    // Waits until every line's dialling has ended; their results.
    std::vector<int32_t> results(int lines, int limitMillis = 20000);
    // The first key the line hears within `limitMillis`; 0 for none.
    char keyHeard(int channel, int limitMillis);
    void hangUp(int channel);

    static std::string diagnosis(const sipcard::test::SipPeer& far);
};
