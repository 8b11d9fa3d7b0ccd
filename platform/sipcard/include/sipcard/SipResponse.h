#pragma once
#include <cstdint>
#include <string>

namespace sipcard {

// What an analog line would carry after a SIP call attempt ended with a
// final response, so that the call-progress classifiers above the card
// reach the same verdict they would on a telephone exchange:
//   486 Busy Here, 600 Busy Everywhere, 603 Decline    busy tone
//   408, 480, 487 and a time-out of our own            ring-back goes on
//                                                      (nobody answered)
//   5xx, a transport failure, no answer from the proxy congestion tone
//   404, 484, 604 and every other failure              special information tone
class SipResponse {
public:
    enum class Line { RingBack, Busy, Congestion, Sit };

    static Line lineAfterFailure(uint16_t code);
    // "<code> <reason>" as the call record keeps it; the reason is cut to
    // printable ASCII so a hostile peer cannot break the record's text.
    static std::string text(uint16_t code, const std::string& reason);
};

} // namespace sipcard
