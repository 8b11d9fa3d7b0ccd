/*
 * Builds and keeps the one soft card shared by the whole process. build reads SOFTCARD.INI from
 * the configuration folder and asks an installed trunk builder for the exchange behind the lines.
 * Failing that, it falls back to a simulated exchange driven by a scenario file. Any error becomes
 * the card's fault and is printed. softCard builds the card on first use, install replaces it, and
 * open hands it out only under its device name.
 */
#include "carddriver/CardDevices.h"

#include "carddriver/ApplicationHome.h"
#include "carddriver/ProfileFile.h"
#include "carddriver/SimulatedExchange.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace carddriver {
namespace {
std::mutex devicesMutex;
std::shared_ptr<SoftCard>& installedCard() {
    static std::shared_ptr<SoftCard> card;
    return card;
}

CardDevices::TrunkBuilder& trunkBuilder() {
    static CardDevices::TrunkBuilder builder;
    return builder;
}
} // namespace

void CardDevices::setTrunkBuilder(TrunkBuilder builder) {
    std::lock_guard lock(devicesMutex);
    trunkBuilder() = std::move(builder);
}

std::shared_ptr<SoftCard> CardDevices::build(const std::string& scenarioFile) {
    const std::string name = "SOFTCARD.INI";
    const std::string folder = configFolder(name);
    SoftCardConfig config = SoftCardConfig::load(ApplicationHome::join(folder, name));
    // The file names its scenario and recordings relative to its own folder.
    for (std::string* path : {&config.scenarioFile, &config.callRecordFolder})
        if (!path->empty() && path->front() != '/')
            *path = ApplicationHome::join(folder, *path);
    TrunkBuilder builder;
    {
        std::lock_guard lock(devicesMutex);
        // The builder is copied under the lock and called outside it, so a slow builder blocks
        // neither setTrunkBuilder nor softCard.
        builder = trunkBuilder();
    }
    std::string error;
    std::shared_ptr<TrunkExchange> exchange = builder ? builder(folder, config, &error) : nullptr;
    auto card = std::make_shared<SoftCard>(config);
    // The simulated exchange is used only when no builder gave an exchange and none reported an
    // error; a builder's error leaves the card without an exchange.
    if (!exchange && error.empty()) {
        auto simulated = std::make_shared<SimulatedExchange>(config.channelCount());
        // A scenario file passed in takes precedence over the one the configuration names.
        const std::string& scenario = scenarioFile.empty() ? config.scenarioFile : scenarioFile;
        // A scenario that does not load stops the card: every number would
        // otherwise be silently unreachable.
        if (!scenario.empty())
            simulated->loadScenarioFile(scenario, &error);
        if (!config.callRecordFolder.empty())
            simulated->setCallRecordFolder(config.callRecordFolder);
        exchange = simulated;
    }
    if (!error.empty()) {
        card->setFault(error);
        std::fprintf(stderr, "softcard: %s\n", error.c_str());
    }
    if (exchange)
        card->setExchange(exchange);
    return card;
}

std::string CardDevices::configFolder(const std::string& fileName) {
    // Search order: a non-empty LINECARD_DIR, then the application home if the file exists there,
    // else /etc.
    if (const char* dir = std::getenv("LINECARD_DIR"); dir && *dir)
        return dir;
    std::string home = ApplicationHome::path();
    if (ProfileFile(ApplicationHome::join(home, fileName)).exists())
        return home;
    return "/etc";
}

std::shared_ptr<SoftCard> CardDevices::softCard() {
    {
        std::lock_guard lock(devicesMutex);
        if (installedCard())
            return installedCard();
    }
    // Built outside the lock: building reads the trunk builder under it.
    std::shared_ptr<SoftCard> card = build();
    std::lock_guard lock(devicesMutex);
    // Two threads may both build a card. The first to install wins and the other card is dropped,
    // so every caller gets the same card.
    if (!installedCard())
        installedCard() = std::move(card);
    return installedCard();
}

void CardDevices::install(std::shared_ptr<SoftCard> card) {
    std::lock_guard lock(devicesMutex);
    installedCard() = std::move(card);
}

std::string CardDevices::fault() {
    return softCard()->fault();
}

std::shared_ptr<CardDriver> CardDevices::open(const std::string& name) {
    std::shared_ptr<SoftCard> card = softCard();
    // Returns null for any other name or when the card does not open.
    if (name != card->deviceName() || !card->open())
        return nullptr;
    return card;
}

void CardDevices::close(const std::shared_ptr<CardDriver>& device) {
    if (auto card = std::dynamic_pointer_cast<SoftCard>(device))
        card->close();
}

} // namespace carddriver
