#pragma once
#include "LibreHeaders.h"

namespace sipcard {

// What the far end's session description settles for the call's audio: the
// first G.711 format it takes (A-law preferred when it lists both at the
// same rank, as the card's own format), its telephone-event format if it
// offers one, and where to send.
struct SdpAnswer {
    int audioPt = -1; // 8 (PCMA) or 0 (PCMU) or a dynamic number naming either
    bool ulaw = false;
    int eventPt = -1;
    struct sa remote {};
    bool hasRemote = false;

    // Reads the negotiated remote formats of `media` (after sdp_decode).
    static SdpAnswer of(const struct sdp_media* media);
    bool usable() const { return audioPt >= 0 && hasRemote; }
};

} // namespace sipcard
