#include <sipcard/SipTrunkBuilder.h>

namespace {

// The card's lines go out over SIP wherever SIPCARD.INI enables it; the
// card devices ask before they fall back on the simulated exchange.
const bool sipTrunksInstalled = (sipcard::SipTrunkBuilder::install(), true);

} // namespace
