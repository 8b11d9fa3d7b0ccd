/*
 * Brings the configured line cards up. load reads the INI into the shared state_, opens the device
 * for the card family, builds the system-information block, and hands over to checkCards.
 * checkCards runs the driver's initialise, the per-card checks and the DSP downloads for card
 * types 30, 31 and 50. After that, load asks for the interface version and, where needed, the
 * extended channel-type table. Config, device and sysInfo must be filled in that order, since each
 * later request reads what the earlier steps stored. A failure at any step returns a nonzero code
 * and leaves loaded false, closing the device if it was opened; free undoes a successful load.
 */
#include "CardLoader.h"

#include "CardConfigReader.h"
#include "DspDownloader.h"
#include "carddriver/ApplicationHome.h"
#include "carddriver/CardDevices.h"
#include "carddriver/ClockService.h"
#include "carddriver/ProfileFile.h"

#include <cstdio>
#include <cstring>

namespace linecard {
namespace {

constexpr const char* kConfigName = "LINECARD-V.INI";
constexpr int kDownloadFailed = -4;

// Formats into a 160-byte buffer; snprintf cuts longer text to 159 characters plus the terminator,
// so every message is bounded.
template <typename... Args> std::string format(const char* pattern, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// Stores only the low 16 bits of value, in the host's byte order, at byte offset at; e.g. 0x12345
// is written as 0x2345.
void put16(std::array<uint8_t, kSysInfoBytes>& info, size_t at, uint32_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(info.data() + at, &v, 2);
}

// The device name of a card family; this system is always of the NT family.
std::string deviceNameOf(int cardType) {
    // Any card type other than 30, 31 and 50 opens the generic LINECARD-V device.
    switch (cardType) {
    case 30:
        return "\\\\.\\LcHERON";
    case 31:
        return "\\\\.\\LcHERONN";
    case 50:
        return "\\\\.\\LcEGRET";
    default:
        return "\\\\.\\LINECARD-V";
    }
}

} // namespace

// The configuration file name is both the key for the folder lookup and the file name joined onto
// that folder.
std::string CardLoader::configPath() {
    return carddriver::ApplicationHome::join(carddriver::CardDevices::configFolder(kConfigName),
                                             kConfigName);
}

// The handle is reset even when none was open, so a second call only finds an empty handle.
void CardLoader::closeDevice() {
    if (state_.device)
        carddriver::CardDevices::close(state_.device);
    state_.device.reset();
}

void CardLoader::fillSysInfo() {
    const CardConfig& c = state_.config;
    auto& info = state_.sysInfo;
    // Zeroing first leaves every unset field zero and makes sure the install directory ends with a
    // zero byte.
    info.fill(0);
    // Card type 50 reports machineNo in place of connect and an IRQ of zero, both here and in the
    // copy at ConnectionCopy.
    bool egret = c.cardType == 50;
    put16(info, sysinfo::CardCount, static_cast<uint32_t>(c.cardNo));
    put16(info, sysinfo::CardType, static_cast<uint32_t>(c.cardType));
    put16(info, sysinfo::Connection, static_cast<uint32_t>(egret ? c.machineNo : c.connect));
    put16(info, sysinfo::Irq, static_cast<uint32_t>(egret ? 0 : c.irq));
    // The copy stops at InstallDirBytes - 1 bytes, so a longer path is cut and the last byte keeps
    // the zero from fill.
    std::memcpy(info.data() + sysinfo::InstallDir, c.installDir.c_str(),
                std::min<size_t>(c.installDir.size(), sysinfo::InstallDirBytes - 1));
    // All 16 slots are written whatever cardNo is, so addresses configured for absent cards still
    // reach the driver.
    for (size_t card = 0; card < 16; ++card) {
        put16(info, sysinfo::PortAddress + 2 * card, c.address[card]);
        put16(info, sysinfo::ExtraRecording + 2 * card, c.newRecord[card]);
    }
    put16(info, sysinfo::ConnectionCopy, static_cast<uint32_t>(egret ? c.machineNo : c.connect));
}

int CardLoader::load() {
    // A second load first releases the device of the previous one.
    if (state_.loaded)
        free();
    // Channel state is reset only while the card is not enabled, so an enabled card keeps its
    // channels across a reload.
    if (!state_.enabled)
        state_.channels.fill(ChannelState{});
    state_.configPath = configPath();
    CardConfigReader::Result read = CardConfigReader::read(state_.configPath);
    // The config is stored even when reading fails, so state_.config holds whatever the reader
    // returned.
    state_.config = read.config;
    if (!read.ok) {
        state_.message(read.message, kConfigName, 1);
        state_.message("Load driver FAIL", "Message", 0);
        return -2;
    }
    state_.waveFormat = state_.config.waveFormat;
    state_.device = carddriver::CardDevices::open(deviceNameOf(state_.config.cardType));
    if (!state_.device) {
        // The device fault, if any, is shown under the software card file's name; with no fault
        // text nothing is shown.
        if (std::string fault = carddriver::CardDevices::fault(); !fault.empty())
            state_.message(fault, "SOFTCARD.INI", 1);
        return LC_NO_DEVICE;
    }
    // sysInfo must be built before checkCards, whose Initialise request sends it to the driver.
    fillSysInfo();
    if (int result = checkCards(); result != 0) {
        // A failed check returns its own code after closing the device, leaving loaded false.
        closeDevice();
        return result;
    }

    DriverRequest version{requestCode(fn::InterfaceVersion), 0, 0, 0, 0, 0};
    state_.request(version, state_.sysInfo.data(), kSysInfoBytes);
    // Any nonzero Value marks the newer interface, and the result is written back to the INI as
    // LcEgretVer 1 or 0.
    state_.newerInterface = version.Value != 0;
    carddriver::ProfileFile(state_.configPath)
        .writeString("SYSTEM", "LcEgretVer", state_.newerInterface ? "1" : "0");
    // Cleared on every load so a card without the extended table reports zero types.
    state_.extendedTypes.fill(0);
    if (state_.config.isDspType()) {
        state_.dspChannels = version.Channel;
        // Above 128 channels, or always for type 50, the 512-byte extended type table is fetched
        // into extendedTypes.
        if (state_.dspChannels > 128 || state_.config.cardType == 50) {
            DriverRequest types{requestCode(fn::ExtendedChannelTypes), 0, 0, 0, 0, 0};
            state_.request(types, state_.extendedTypes.data(), 512);
        }
    }
    // Set only after every step succeeded.
    state_.loaded = true;
    return 0;
}

int CardLoader::free() {
    state_.loaded = false;
    // Returns 1 when a device was open and 0 otherwise; loaded is cleared either way.
    int result = state_.device ? 1 : 0;
    closeDevice();
    return result;
}

int CardLoader::checkCards() {
    const CardConfig& c = state_.config;
    // Only type 50 counts its cards and passes the variant table before Initialise.
    if (c.cardType == 50) {
        DriverRequest count{requestCode(fn::CountCards), 0, 0, kCardCountMarker, 0, 0};
        uint16_t found = 0;
        state_.request(count, &found, sizeof found);
        // Finding fewer cards than cardNo configures fails with -5.
        if (count.Value < c.cardNo)
            return -5;
        // Slot 0 holds the enableExtra flag and slots 1 to 16 hold the extraCard value of each
        // card.
        uint32_t variants[17] = {c.enableExtra ? 1u : 0u};
        for (size_t card = 0; card < 16; ++card)
            variants[card + 1] = c.extraCard[card];
        DriverRequest pass{requestCode(fn::ProgramVariants), 0, 0, 0, 0, 0};
        state_.request(pass, variants, sizeof variants);
    }
    // Initialise carries memAddr and enhanceConf and sends the sysInfo block.
    DriverRequest init{requestCode(fn::Initialise),          0, static_cast<uint16_t>(c.memAddr),
                       static_cast<uint32_t>(c.enhanceConf), 0, 0};
    state_.request(init, state_.sysInfo.data(), kSysInfoBytes);

    for (int card = 0; card < c.cardNo; ++card) {
        DriverRequest check{requestCode(fn::CheckCard), static_cast<uint16_t>(card), 0, 0, 0, 0};
        // A request that fails counts as result 3, reported as an invalid card type.
        if (!state_.request(check))
            check.Value = 3;
        int r = check.Value;
        if (r == 0)
            continue;
        std::string text;
        // Card numbers in messages are 1-based: card 0 with result 2 reports "ERR_CHK_02:
        // CardNo=01, Address=..." and returns -2.
        if (r == 1)
            text = format("ERR_CHK_01: CardNo=%02d, MapError", card + 1);
        else if (r == 2)
            text = format("ERR_CHK_02: CardNo=%02d, Address=%X", card + 1,
                          c.address[static_cast<size_t>(card)]);
        else if (r == 3)
            text = format("ERR_CHK_03: CardNo=%02d, CardType Invalid", card + 1);
        else
            text = format("ERR_CHK_04: CardNo=%02d, r = %d, CardType Invalid", card + 1, r);
        state_.message(text, "CHECK LINECARD-V");
        // The first failing card stops the check; later cards are not examined.
        return -r;
    }

    int downloaded = 0;
    // Other card types download nothing and go straight on to the IRQ check.
    if (c.cardType == 30)
        downloaded = downloadHeron();
    else if (c.cardType == 31)
        downloaded = downloadHeronn();
    else if (c.cardType == 50)
        downloaded = downloadEgret();
    if (downloaded != 0)
        return downloaded;

    DriverRequest irq{requestCode(fn::CheckIrq), 0, 0, 0, 0, 0};
    state_.request(irq);
    if (irq.Value != 0) {
        state_.message(format("ERR_CHK_04: IRQ=%d Error", c.irq), "CHECK LINECARD-V");
        return -4;
    }
    // Type 50 skips the connection check.
    if (c.cardType == 50)
        return 0;
    DriverRequest connection{requestCode(fn::CheckConnection), 0, 0, 0, 0, 0};
    state_.request(connection);
    if (connection.Value != 0) {
        // The message names the card by the driver's Value, alongside the configured connect.
        state_.message(
            format("ERR_CHK_05: CardNo=%d, Connect=%d Error", connection.Value, c.connect),
            "CHECK LINECARD-V");
        return -5;
    }
    return 0;
}

int CardLoader::downloadHeron() {
    const CardConfig& c = state_.config;
    DspDownloader loader(state_);
    // Every card gets its PortByte request at address + 2 before any card is downloaded.
    for (int card = 0; card < c.cardNo; ++card)
        state_.request(fn::PortByte,
                       static_cast<uint16_t>(c.address[static_cast<size_t>(card)] + 2), 0);
    for (int card = 0; card < c.cardNo; ++card)
        if (loader.download("HERON.DLD", 0, static_cast<uint16_t>(card), 0) != 0)
            return kDownloadFailed;
    // The cards are started together once all downloads have succeeded, then given 200 ms.
    loader.start();
    carddriver::ClockService::waitMillis(200);
    return 0;
}

int CardLoader::downloadHeronn() {
    const CardConfig& c = state_.config;
    DspDownloader loader(state_);
    // Each card gets three PortByte requests, ending in 0, 12 and 0: first to its base address,
    // then twice to the port after it, each followed by 10 ms.
    for (int card = 0; card < c.cardNo; ++card) {
        uint16_t port = static_cast<uint16_t>(c.address[static_cast<size_t>(card)]);
        state_.request(fn::PortByte, port, 1, 0);
        carddriver::ClockService::waitMillis(10);
        state_.request(fn::PortByte, static_cast<uint16_t>(port + 1), 1, 12);
        carddriver::ClockService::waitMillis(10);
        state_.request(fn::PortByte, static_cast<uint16_t>(port + 1), 1, 0);
        carddriver::ClockService::waitMillis(10);
    }
    for (int card = 0; card < c.cardNo; ++card) {
        // Cards whose newRecord is 1 get no HERONN.DLD download.
        if (c.newRecord[static_cast<size_t>(card)] == 1)
            continue;
        // Section n goes into memory n, for n of 0 and 1.
        for (uint32_t memory = 0; memory < 2; ++memory)
            if (loader.download("HERONN.DLD", static_cast<int>(memory), static_cast<uint16_t>(card),
                                memory) != 0)
                return kDownloadFailed;
    }
    loader.start();
    carddriver::ClockService::waitMillis(200);
    return 0;
}

// The section for memory 2 of one card; `loadNothing` when none applies.
int CardLoader::egretMemory2Section(uint16_t card, bool& loadNothing) {
    const CardConfig& c = state_.config;
    loadNothing = false;
    // Sends the CardInformation request carrying enhanceConfBuf to the card, as a side effect of
    // choosing section 6.
    auto conferenceBuffer = [&](uint16_t target) {
        DriverRequest buffer{requestCode(fn::CardInformation),       target, 12, 2, 105,
                             static_cast<uint32_t>(c.enhanceConfBuf)};
        state_.request(buffer);
    };
    // variant103 overrides the FSK mode; otherwise FSK 1, 2 and 3 pick sections 2, 4 and 7, and
    // anything else picks section 5.
    auto byFsk = [&]() {
        if (c.variant103)
            return 3;
        switch (c.enableFsk) {
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 7;
        default:
            return 5;
        }
    };
    // Without extra cards the card-wide settings decide. For example, enhanceConf 0 with enableFsk
    // 2 gives section 4, or 3 with variant103. An enableFsk outside 0 to 3 sets loadNothing, and
    // the 0 returned is then unused.
    if (!c.enableExtra) {
        if (c.enhanceConf != 0) {
            conferenceBuffer(card);
            return 6;
        }
        if (c.enableFsk == 0)
            return c.variant103 ? 3 : 5;
        if (c.enableFsk >= 1 && c.enableFsk <= 3)
            return byFsk();
        loadNothing = true;
        return 0;
    }
    // With extra cards the card's own extraCard value decides: 1 follows the FSK mode, 2 picks 6
    // with the conference buffer or else 5, 3 picks 8, and any other value picks 5.
    switch (c.extraCard[card]) {
    case 1:
        return byFsk();
    case 2:
        if (c.enhanceConf != 0) {
            conferenceBuffer(card);
            return 6;
        }
        return 5;
    case 3:
        return 8;
    default:
        return 5;
    }
}

int CardLoader::downloadEgret() {
    const CardConfig& c = state_.config;
    DspDownloader loader(state_);
    // Cards with newRecord 1 first get DUZOraru.DLD section 0 into memory 0; a failure here
    // returns -6, unlike the -4 of later downloads.
    if (c.anyNewRecord()) {
        for (int card = 0; card < c.cardNo; ++card)
            if (c.newRecord[static_cast<size_t>(card)] == 1 &&
                loader.download("DUZOraru.DLD", 0, static_cast<uint16_t>(card), 0, 65536) != 0)
                return -6;
    }
    // The other cards get HERONN.DLD sections 0 and 1 into memories 0 and 1, as in downloadHeronn.
    for (int card = 0; card < c.cardNo; ++card) {
        uint16_t target = static_cast<uint16_t>(card);
        if (c.newRecord[static_cast<size_t>(card)] != 1)
            for (uint32_t memory = 0; memory < 2; ++memory)
                if (loader.download("HERONN.DLD", static_cast<int>(memory), target, memory) != 0)
                    return kDownloadFailed;
    }
    // The conference-buffer request goes to every card before any memory-2 download.
    std::vector<int> sections(static_cast<size_t>(c.cardNo));
    std::vector<bool> nothing(static_cast<size_t>(c.cardNo));
    for (int card = 0; card < c.cardNo; ++card) {
        bool none = false;
        sections[static_cast<size_t>(card)] =
            egretMemory2Section(static_cast<uint16_t>(card), none);
        nothing[static_cast<size_t>(card)] = none;
    }
    // Memory 2 takes the chosen section unless none applies; memory 3 always takes section 5 for
    // every card, including those with newRecord 1.
    for (int card = 0; card < c.cardNo; ++card) {
        uint16_t target = static_cast<uint16_t>(card);
        if (!nothing[static_cast<size_t>(card)] &&
            loader.download("HERONN.DLD", sections[static_cast<size_t>(card)], target, 2) != 0)
            return kDownloadFailed;
        if (loader.download("HERONN.DLD", 5, target, 3) != 0)
            return kDownloadFailed;
    }
    int started = loader.start();
    // A nonzero start result is shown in hex and returned negated: 3 gives "retval = -0x03" and
    // returns -3.
    if (started != 0) {
        state_.message(format("ERR_CHK_DSP: retval = -0x%02x", started), "CHECK EGRET");
        return -started;
    }
    carddriver::ClockService::waitMillis(200);
    return 0;
}

} // namespace linecard
