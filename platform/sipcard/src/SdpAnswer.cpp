/*
 * Reads the far end's decoded audio description into an SdpAnswer. A callback walks the media's
 * remote formats, keeping the first G.711 format and the first telephone-event format it meets,
 * and the remote address is copied only when both address and port are set.
 */
#include "SdpAnswer.h"

#include <strings.h>

namespace sipcard {
namespace {

bool pick(struct sdp_format* format, void* arg) {
    auto& answer = *static_cast<SdpAnswer*>(arg);
    const char* name = format->name;
    uint32_t rate = format->srate;
    // RTP fixes payload types 0 and 8 as PCMU and PCMA at 8000 Hz, so an unnamed format is named
    // from its number.
    if (name == nullptr && (format->pt == 0 || format->pt == 8)) {
        // Static payload types may come without their rtpmap line.
        name = format->pt == 0 ? "PCMU" : "PCMA";
        rate = 8000;
    }
    if (name == nullptr || rate != 8000 || format->pt < 0 || format->pt > 127)
        return false;
    // The walk never stops early, so only the first G.711 match sets audioPt and the law.
    if (answer.audioPt < 0 && (strcasecmp(name, "PCMA") == 0 || strcasecmp(name, "PCMU") == 0)) {
        answer.audioPt = format->pt;
        answer.ulaw = strcasecmp(name, "PCMU") == 0;
    } else if (answer.eventPt < 0 && strcasecmp(name, "telephone-event") == 0) {
        answer.eventPt = format->pt;
    }
    return false; // go on through the list
}

} // namespace

SdpAnswer SdpAnswer::of(const struct sdp_media* media) {
    SdpAnswer answer;
    // A zero remote port declines the stream; the answer stays unusable.
    if (media == nullptr || sdp_media_rport(media) == 0)
        return answer;
    sdp_media_format_apply(media, false, nullptr, -1, nullptr, -1, -1, pick, &answer);
    if (const struct sa* remote = sdp_media_raddr(media); remote && sa_isset(remote, SA_ALL)) {
        sa_cpy(&answer.remote, remote);
        answer.hasRemote = true;
    }
    return answer;
}

} // namespace sipcard
