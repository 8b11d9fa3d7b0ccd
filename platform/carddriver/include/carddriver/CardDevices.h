#pragma once
#include "carddriver/CardDriver.h"
#include "carddriver/SoftCard.h"

#include <functional>
#include <memory>
#include <string>

namespace carddriver {

// The devices a card library can open by name. On this system the only
// device is the software card; it is built on first use from SOFTCARD.INI
// (looked up like the library's own configuration) unless a test installs
// one of its own.
class CardDevices {
public:
    // Another kind of trunk behind the card's lines (a network), consulted
    // before the simulated exchange. Given the folder of the card's files,
    // it returns null when it is not configured there, or its exchange,
    // having fitted `config` (the card's lines) to it; the paths in `config`
    // are already resolved against that folder. A configuration it cannot
    // use sets `error` and still returns null.
    using TrunkBuilder = std::function<std::shared_ptr<TrunkExchange>(
        const std::string& folder, SoftCardConfig& config, std::string* error)>;
    static void setTrunkBuilder(TrunkBuilder builder);

    // A software card as its files in the configuration folder describe it;
    // `scenarioFile` (when not empty) replaces the simulated exchange's
    // scenario. A card that cannot work carries its fault (see SoftCard).
    static std::shared_ptr<SoftCard> build(const std::string& scenarioFile = {});

    // The device named `name`, opened exclusively; null when no such device
    // exists or it is already open.
    static std::shared_ptr<CardDriver> open(const std::string& name);
    static void close(const std::shared_ptr<CardDriver>& device);

    static std::shared_ptr<SoftCard> softCard();
    // Why the software card will not open ("" when nothing is wrong).
    static std::string fault();
    // Replaces the software card (null: built again from its file on next use).
    static void install(std::shared_ptr<SoftCard> card);
    // The folder holding the card's configuration files: LINECARD_DIR, else
    // the application home when the file is there, else /etc.
    static std::string configFolder(const std::string& fileName);
};

} // namespace carddriver
