/*
 * Maps a SIP failure status to the tone a line plays next, and formats a status with a cleaned
 * reason for display.
 */
#include "sipcard/SipResponse.h"

namespace sipcard {

SipResponse::Line SipResponse::lineAfterFailure(uint16_t code) {
    switch (code) {
    case 486:
    case 600:
    case 603:
        return Line::Busy;
    case 408:
    case 480:
    case 487:
        return Line::RingBack;
    default:
        break;
    }
    // Code 0 and any 5xx give congestion. Anything else unlisted, such as 404, gives the special
    // information tone.
    if (code == 0 || (code >= 500 && code < 600))
        return Line::Congestion;
    return Line::Sit;
}

std::string SipResponse::text(uint16_t code, const std::string& reason) {
    std::string clean;
    for (char c : reason) {
        if (clean.size() >= 80)
            break;
        // At most 80 characters are kept, and any character that is not printable ASCII becomes
        // '?'.
        clean += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return std::to_string(code) + (clean.empty() ? "" : " " + clean);
}

} // namespace sipcard
