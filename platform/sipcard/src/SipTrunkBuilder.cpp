/*
 * Builds the SIP trunk for a soft card. The card configuration is read from kFileName in the given
 * folder, and its line count sizes the card's channels. A SipExchange is then started and handed
 * back. install gives build to CardDevices as its trunk builder.
 */
#include "sipcard/SipTrunkBuilder.h"

#include "sipcard/SipExchange.h"

#include <carddriver/ApplicationHome.h>
#include <carddriver/CardDevices.h>

namespace sipcard {

std::shared_ptr<carddriver::TrunkExchange> SipTrunkBuilder::build(const std::string& folder,
                                                                  carddriver::SoftCardConfig& card,
                                                                  std::string* error) {
    using carddriver::ApplicationHome;
    std::optional<SipCardConfig> config =
        SipCardConfig::load(ApplicationHome::join(folder, kFileName), error);
    // No configuration also covers a file that leaves SIP disabled, where error stays empty.
    if (!config)
        return nullptr;
    card.channelTypes.assign(config->lines, 1);
    card.speechChannels = config->lines;
    auto exchange = std::make_shared<SipExchange>(*config, config->lines);
    std::string why;
    if (!exchange->start(&why)) {
        if (error)
            *error = std::string(kFileName) + ": " + why;
        return nullptr;
    }
    if (!card.callRecordFolder.empty())
        exchange->setCallRecordFolder(card.callRecordFolder);
    return exchange;
}

void SipTrunkBuilder::install() {
    carddriver::CardDevices::setTrunkBuilder(&SipTrunkBuilder::build);
}

} // namespace sipcard
