/*
 * Gives the telephone windows their card, call-progress and speech ports. If a test has installed
 * a set, that set is used. Otherwise three static bindings are made on first use and reused
 * afterwards.
 */
#include "VoiceCard.h"

#include "LinecardBinding.h"
#include "SaylineBinding.h"
#include "TonecheckBinding.h"

#include <optional>

namespace {

// The function-local static holds the installed set for the rest of the program's run.
std::optional<VoiceCard::Ports>& installed() {
    static std::optional<VoiceCard::Ports> ports;
    return ports;
}

} // namespace

VoiceCard::Ports VoiceCard::ports() {
    if (installed())
        return *installed();
    static LinecardBinding card;
    static TonecheckBinding tone;
    static SaylineBinding speech;
    return {&card, &tone, &speech};
}

void VoiceCard::setPorts(const Ports* ports) {
    if (ports)
        installed() = *ports;
    else
        installed().reset();
}
