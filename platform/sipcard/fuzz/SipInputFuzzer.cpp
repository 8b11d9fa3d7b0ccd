// What the SIP trunk reads from a far end it does not control, beyond
// libre's own parsing: a response's code and reason, an SDP body against
// the offer a call makes, and RTP payloads as telephone events or µ-law
// audio. Any bytes must leave these readers sound and every libre object
// freed (LeakSanitizer sees libre's memory too).
#include "LibreHeaders.h"
#include "SdpAnswer.h"
#include "sipcard/G711Law.h"
#include "sipcard/SipResponse.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using sipcard::SdpAnswer;
using sipcard::SipResponse;

// The record keeps "<code> <reason>" with a printable reason of at most 80 characters.
void checkText(uint16_t code, const struct pl& reason) {
    const std::string text = SipResponse::text(code, std::string(reason.p, reason.l));
    const std::string number = std::to_string(code);
    if (text.compare(0, number.size(), number) != 0 || text.size() > number.size() + 1 + 80)
        __builtin_trap();
    for (char c : text)
        if (c < 0x20 || c > 0x7e)
            __builtin_trap();
    (void)SipResponse::lineAfterFailure(code);
}

void checkChoice(const struct sdp_media* media) {
    const SdpAnswer answer = SdpAnswer::of(media);
    if (answer.usable() && (answer.audioPt < 0 || answer.audioPt > 127 || answer.eventPt < -1 ||
                            answer.eventPt > 127 || !sa_isset(&answer.remote, SA_ADDR)))
        __builtin_trap();
}

// The body against the session of a call's offer (PCMA, PCMU, telephone
// events) as a call meets it: the answer in a provisional response, again
// in the final one, then as the offer of a re-INVITE, answered.
void checkDescription(struct mbuf* body) {
    struct sa local {};
    sa_set_str(&local, "127.0.0.1", 0);
    struct sdp_session* sdp = nullptr;
    struct sdp_media* media = nullptr;
    struct mbuf* offer = nullptr;
    int err = sdp_session_alloc(&sdp, &local);
    if (!err)
        err = sdp_media_add(&media, sdp, "audio", 20000, "RTP/AVP");
    if (!err)
        err = sdp_format_add(nullptr, media, false, "8", "PCMA", 8000, 1, nullptr, nullptr, nullptr,
                             false, nullptr);
    if (!err)
        err = sdp_format_add(nullptr, media, false, "0", "PCMU", 8000, 1, nullptr, nullptr, nullptr,
                             false, nullptr);
    if (!err)
        err = sdp_format_add(nullptr, media, false, "101", "telephone-event", 8000, 1, nullptr,
                             nullptr, nullptr, false, "0-15");
    if (!err)
        err = sdp_encode(&offer, sdp, true);
    for (int round = 0; !err && round < 2; ++round)
        if (sdp_decode(sdp, body, false) == 0)
            checkChoice(media);
    struct mbuf* answer = nullptr;
    if (!err && sdp_decode(sdp, body, true) == 0) {
        checkChoice(media);
        sdp_encode(&answer, sdp, false);
    }
    mem_deref(answer);
    mem_deref(offer);
    mem_deref(media);
    mem_deref(sdp);
}

void checkMessage(const uint8_t* data, size_t size) {
    struct mbuf* mb = mbuf_alloc(size + 1);
    if (!mb)
        return;
    mbuf_write_mem(mb, data, size);
    mb->pos = 0;
    struct sip_msg* msg = nullptr;
    if (sip_msg_decode(&msg, mb) == 0) {
        if (!msg->req)
            checkText(msg->scode, msg->reason);
        if (mbuf_get_left(msg->mb) > 0 && msg_ctype_cmp(&msg->ctyp, "application", "sdp"))
            checkDescription(msg->mb);
        mem_deref(msg);
    }
    mem_deref(mb);
}

// The bytes as the payloads of RTP packets: 4-byte telephone events one
// after the other, and µ-law audio.
void checkPayload(const uint8_t* data, size_t size) {
    struct telev* events = nullptr;
    struct mbuf* mb = mbuf_alloc(size + 1);
    if (mb && telev_alloc(&events, 20) == 0) {
        mbuf_write_mem(mb, data, size);
        mb->pos = 0;
        while (mbuf_get_left(mb) >= 4) {
            int event = 0;
            bool end = false;
            if (telev_recv(events, mb, &event, &end) == 0 && (event < 0 || event > 255))
                __builtin_trap();
            (void)telev_code2digit(event);
        }
    }
    mem_deref(events);
    mem_deref(mb);
    std::vector<uint8_t> alaw(size);
    sipcard::G711Law::ulawToAlaw(data, size, alaw.data());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    libre_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkMessage(data, size);
    checkPayload(data, size);
    return 0;
}
