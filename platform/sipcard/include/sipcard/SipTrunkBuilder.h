#pragma once
#include <carddriver/SoftCardConfig.h>
#include <carddriver/TrunkExchange.h>

#include <memory>
#include <string>

namespace sipcard {

// Puts the card's lines on SIP when SIPCARD.INI beside SOFTCARD.INI enables
// it: the card gets as many trunk lines (and speech channels) as the file
// names, and a running SipExchange behind them.
class SipTrunkBuilder {
public:
    static constexpr const char* kFileName = "SIPCARD.INI";

    static std::shared_ptr<carddriver::TrunkExchange>
    build(const std::string& folder, carddriver::SoftCardConfig& card, std::string* error);
    // Makes the card devices consult build() for every card they make.
    static void install();
};

} // namespace sipcard
