/*
 * Checks LoadDRV against the fixture's software card. Each test shapes the card through
 * SoftCardConfig, writes the INI text, and calls LoadDRV. It then checks the return code, the
 * message boxes recorded as text and caption, whether the card was left open, and what the card
 * received. DspDownload writes DSP program files into folder_ and reads back the recorded chunks
 * grouped by memory. Three parameterised suites cover scenario-file faults, the answers of the
 * per-card check, and which section memory 2 receives.
 */
#include "DspProgramFile.h"
#include "LinecardFixture.h"

#include <fstream>

using carddriver::SoftCardConfig;

namespace {

class LoadDrv : public LinecardFixture {};

// CardNo=17 is refused with -2. Two boxes follow in order: the INI error under the file's name,
// then the generic failure under "Message". The card is not left open.
TEST_F(LoadDrv, ConfigurationErrorShowsItsMessageThenLoadFail) {
    installCard();
    writeIni("[SYSTEM]\nCardNo=17\nCardType=50\n");
    EXPECT_EQ(LoadDRV(), -2);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "ERR_INI_01: CardNo=17");
    EXPECT_EQ(messages()[0].caption, "LINECARD-V.INI");
    EXPECT_EQ(messages()[1].text, "Load driver FAIL");
    EXPECT_EQ(messages()[1].caption, "Message");
    EXPECT_FALSE(card_->isOpen());
}

// CardType=9 does not match the card and fails with -2 as before. DisablePopBox=1 only suppresses
// the boxes, so the code is unchanged and nothing is recorded.
TEST_F(LoadDrv, DisablePopBoxSilencesMessagesButKeepsTheCode) {
    installCard();
    writeIni("[SYSTEM]\nDisablePopBox=1\nCardNo=1\nCardType=9\n");
    EXPECT_EQ(LoadDRV(), -2);
    EXPECT_TRUE(messages().empty());
}

// The channel type queries index channelTypes from zero. Index 2 holds 0 and index 5 holds 3, and
// CheckValidCh counts all 8 entries.
TEST_F(LoadDrv, DefaultEgretLoadsWritesVersionAndReadsExtendedTypes) {
    SoftCardConfig config;
    config.channelTypes = {1, 1, 0, 0, 2, 3, 1, 1};
    installCard(config);
    writeEgretIni();
    ASSERT_EQ(LoadDRV(), 0);
    EXPECT_TRUE(card_->isOpen());
    EXPECT_TRUE(card_->dspStarted());
    EXPECT_NE(readIniFile().find("LcEgretVer=1"), std::string::npos);
    EXPECT_EQ(CheckValidCh(), 8);
    EXPECT_EQ(CheckChTypeNew(2), 0);
    EXPECT_EQ(CheckChType(5), 3);
    EXPECT_TRUE(messages().empty());
}

// With newerInterface off, the INI gets LcEgretVer=0 instead of 1.
TEST_F(LoadDrv, OlderInterfaceWritesVersionZero) {
    SoftCardConfig config;
    config.newerInterface = false;
    installCard(config);
    writeEgretIni();
    ASSERT_EQ(LoadDRV(), 0);
    EXPECT_NE(readIniFile().find("LcEgretVer=0"), std::string::npos);
}

// The INI asks for family 31 while the installed card is type 50, so no device opens. EnableCard
// then fails with -1 because no driver is loaded.
TEST_F(LoadDrv, NoDeviceForTheConfiguredFamily) {
    installCard(); // a type-50 card
    writeIni("[SYSTEM]\nCardNo=1\nCardType=31\nIRQ=5\n[ADDRESS]\naddr01=300\n");
    EXPECT_EQ(LoadDRV(), LC_NO_DEVICE);
    EXPECT_EQ(EnableCard(8, 8192), -1);
}

// The software card built from SOFTCARD.INI refuses to open on a scenario
// file it cannot use, so the number plan is never silently empty.
struct ScenarioFault {
    // A null scenario leaves scenario.txt unwritten, which tests the unreadable-file path.
    const char* scenario; // nullptr: no file at all
    const char* before;   // the message around the file's path
    const char* after;
};

class ScenarioFaults : public LoadDrv, public ::testing::WithParamInterface<ScenarioFault> {};

TEST_P(ScenarioFaults, FailTheLoadNamingFileAndLine) {
    writeEgretIni();
    std::ofstream(folder_ + "/SOFTCARD.INI") << "[SoftCard]\nScenario=scenario.txt\n";
    if (GetParam().scenario)
        std::ofstream(folder_ + "/scenario.txt") << GetParam().scenario;
    carddriver::CardDevices::install(nullptr);
    EXPECT_EQ(LoadDRV(), LC_NO_DEVICE);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, GetParam().before + folder_ + "/scenario.txt" + GetParam().after);
    EXPECT_EQ(messages()[0].caption, "SOFTCARD.INI");
}

// The first case fails on its second line because "ring" is not a behaviour. The second case has
// no file at all.
INSTANTIATE_TEST_SUITE_P(Files, ScenarioFaults,
                         ::testing::Values(ScenarioFault{"111 busy\n222 ring\n", "",
                                                         " line 2: unknown behaviour 'ring'"},
                                           ScenarioFault{nullptr, "the scenario file ",
                                                         " cannot be read"}));

// CardNo=2 asks for two cards while only one is found, giving -5 with no box shown.
TEST_F(LoadDrv, EgretWithFewerCardsThanConfiguredFailsWithoutMessage) {
    SoftCardConfig config;
    config.cardsFound = 1;
    config.cardCount = 2;
    installCard(config);
    writeIni("[SYSTEM]\nCardNo=2\nCardType=50\n");
    EXPECT_EQ(LoadDRV(), -5);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(card_->isOpen());
}

// answer is what the check of card 2 returns, and LoadDRV must return its negation.
struct CardCheckCase {
    uint16_t answer;
    const char* message;
};

class CardCheck : public LoadDrv, public ::testing::WithParamInterface<CardCheckCase> {};

TEST_P(CardCheck, FailingCardShowsItsMessageAndReturnsMinusTheAnswer) {
    SoftCardConfig config;
    config.cardType = 12;
    config.cardCount = 2;
    config.channelTypes.assign(16, 1);
    // The first card passes with 0, so only card 2 fails. Its address 2A0 comes from addr02.
    config.cardCheckResults = {0, GetParam().answer};
    installCard(config);
    writeIni("[SYSTEM]\nCardNo=2\nCardType=12\nIRQ=5\n[ADDRESS]\naddr01=300\naddr02=2A0\n");
    EXPECT_EQ(LoadDRV(), -GetParam().answer);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, GetParam().message);
    EXPECT_EQ(messages()[0].caption, "CHECK LINECARD-V");
    EXPECT_FALSE(card_->isOpen());
}

// Answers 1 to 3 each have their own text. Answer 7 gets ERR_CHK_04 carrying the raw value as "r =
// 7".
INSTANTIATE_TEST_SUITE_P(
    Answers, CardCheck,
    ::testing::Values(CardCheckCase{1, "ERR_CHK_01: CardNo=02, MapError"},
                      CardCheckCase{2, "ERR_CHK_02: CardNo=02, Address=2A0"},
                      CardCheckCase{3, "ERR_CHK_03: CardNo=02, CardType Invalid"},
                      CardCheckCase{7, "ERR_CHK_04: CardNo=02, r = 7, CardType Invalid"}));

// A nonzero IRQ check result gives -4 and a box naming IRQ=5.
TEST_F(LoadDrv, InterruptLineFault) {
    SoftCardConfig config;
    config.cardType = 12;
    config.irqCheckResult = 1;
    installCard(config);
    writeIni("[SYSTEM]\nCardNo=1\nCardType=12\nIRQ=5\n[ADDRESS]\naddr01=300\n");
    EXPECT_EQ(LoadDRV(), -4);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "ERR_CHK_04: IRQ=5 Error");
}

// A failing connection check gives -5, and the message quotes both CardNo and the configured
// Connect=3.
TEST_F(LoadDrv, ConnectionFaultNamesTheCard) {
    SoftCardConfig config;
    config.cardType = 12;
    config.connectionCheckResult = 1;
    installCard(config);
    writeIni("[SYSTEM]\nCardNo=1\nCardType=12\nIRQ=5\nConnect=3\n[ADDRESS]\naddr01=300\n");
    EXPECT_EQ(LoadDRV(), -5);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "ERR_CHK_05: CardNo=1, Connect=3 Error");
}

// dspStartResult 3 comes back as -3. The message shows it as a negative two-digit hex value,
// "-0x03".
TEST_F(LoadDrv, DspStartErrorIsShownAndReturned) {
    SoftCardConfig config;
    config.dspStartResult = 3;
    installCard(config);
    writeEgretIni();
    EXPECT_EQ(LoadDRV(), -3);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "ERR_CHK_DSP: retval = -0x03");
    EXPECT_EQ(messages()[0].caption, "CHECK EGRET");
}

// DSP program files written into the test folder, which InstallDir names.
class DspDownload : public LoadDrv {
protected:
    // The section list is encoded by DspProgramFile::build and written in binary mode, so the
    // bytes reach the file unaltered.
    void writeProgram(const std::string& name, const std::vector<std::vector<uint8_t>>& sections) {
        auto bytes = linecard::DspProgramFile::build(sections);
        std::ofstream(folder_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The trailing slash lets LoadDRV join the folder and file name directly, as in folder_ +
    // "/HERONN.DLD".
    std::string installDir() const { return "InstallDir=" + folder_ + "/\n"; }
    // The chunks that went to one memory, as (offset, length).
    std::vector<std::pair<uint32_t, uint32_t>> chunksOf(uint32_t memory) const {
        // Chunks keep the order the card received them, so running offsets can be compared in
        // sequence.
        std::vector<std::pair<uint32_t, uint32_t>> list;
        for (const auto& chunk : card_->dspChunks())
            if (chunk.memory == memory)
                list.emplace_back(chunk.offset, chunk.length);
        return list;
    }
    static std::vector<std::vector<uint8_t>> sectionsOfSizes(std::vector<size_t> sizes) {
        std::vector<std::vector<uint8_t>> sections;
        for (size_t size : sizes)
            sections.emplace_back(size, static_cast<uint8_t>(sections.size()));
        return sections;
    }
};

// Section 0 has 5000 bytes, which go as 2048 + 2048 + 904 at offsets 0, 2048 and 4096. Memory 1
// receives the 10-byte section 1 in a single chunk.
TEST_F(DspDownload, SectionsGoInChunksOf2048WithRunningOffsets) {
    installCard();
    writeProgram("HERONN.DLD", sectionsOfSizes({5000, 10, 20, 30, 40, 131072, 60, 70, 80}));
    writeEgretIni(installDir());
    ASSERT_EQ(LoadDRV(), 0);
    using Chunks = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(chunksOf(0), (Chunks{{0, 2048}, {2048, 2048}, {4096, 904}}));
    EXPECT_EQ(chunksOf(1), (Chunks{{0, 10}}));
    EXPECT_EQ(chunksOf(2).size(), 16u) << "memory 2 gets section 5 without caller ID";
    // Section 5 of exactly 131072 bytes is sent as 32768.
    auto memory3 = chunksOf(3);
    // 16 chunks of 2048 make 32768 bytes, so the last one starts at 15 × 2048 = 30720.
    ASSERT_EQ(memory3.size(), 16u);
    EXPECT_EQ(memory3.back(), (std::pair<uint32_t, uint32_t>{30720, 2048}));
}

// A type-30 card loads HERON.DLD. Its 3000-byte section starts at 0x4000 and splits into 2048 +
// 952.
TEST_F(DspDownload, SmallHeronSectionIsOffsetBy0x4000) {
    SoftCardConfig config;
    config.cardType = 30;
    installCard(config);
    writeProgram("HERON.DLD", sectionsOfSizes({3000}));
    writeIni("[SYSTEM]\nCardNo=1\nCardType=30\nIRQ=5\nMemAddr=d800\n" + installDir() +
             "[ADDRESS]\naddr01=300\n");
    ASSERT_EQ(LoadDRV(), 0);
    using Chunks = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(chunksOf(0), (Chunks{{0x4000, 2048}, {0x4000 + 2048, 952}}));
}

struct Memory2Case {
    const char* name;
    std::string systemLines;
    // -1 means memory 2 must receive no chunk at all.
    int section; // -1: nothing
};

class Memory2Section : public DspDownload, public ::testing::WithParamInterface<Memory2Case> {};

TEST_P(Memory2Section, ChosenByCallerIdAndConference) {
    installCard();
    // Section i has length 100 + i, so the chunk length names the section.
    std::vector<std::vector<uint8_t>> sections;
    // Every section is under 2048 bytes, so it arrives as one chunk whose length, 100 + i,
    // identifies it.
    for (size_t i = 0; i < 9; ++i)
        sections.emplace_back(100 + i, 0);
    writeProgram("HERONN.DLD", sections);
    writeEgretIni(installDir() + GetParam().systemLines);
    ASSERT_EQ(LoadDRV(), 0);
    auto memory2 = chunksOf(2);
    if (GetParam().section < 0) {
        EXPECT_TRUE(memory2.empty());
    } else {
        ASSERT_EQ(memory2.size(), 1u);
        EXPECT_EQ(memory2[0].second, 100u + GetParam().section);
    }
}

// With no option memory 2 gets section 5. EnableFSK values 1, 2, 3 and 103 pick sections 2, 4, 7
// and 3, while 9 loads nothing. EnhanceConf=1 picks section 6. The lambda reuses each case's name
// as its test name.
INSTANTIATE_TEST_SUITE_P(Variants, Memory2Section,
                         ::testing::Values(Memory2Case{"Plain", "", 5},
                                           Memory2Case{"Fsk1", "EnableFSK=1\n", 2},
                                           Memory2Case{"Fsk2", "EnableFSK=2\n", 4},
                                           Memory2Case{"Fsk3", "EnableFSK=3\n", 7},
                                           Memory2Case{"Variant103", "EnableFSK=103\n", 3},
                                           Memory2Case{"OtherFskLoadsNothing", "EnableFSK=9\n", -1},
                                           Memory2Case{"Conference", "EnhanceConf=1\n", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// EnhanceConfBuf=40 must arrive as a CardInformation request with Value 12, Param1 2, Param2 105
// and Data 40. It must come before any DspDownload request whose Param2 is 2.
TEST_F(DspDownload, ConferenceBufferRequestPrecedesSection6) {
    installCard();
    writeProgram("HERONN.DLD", sectionsOfSizes({10, 10, 10, 10, 10, 10, 10, 10, 10}));
    writeEgretIni(installDir() + "EnhanceConf=1\nEnhanceConfBuf=40\n");
    ASSERT_EQ(LoadDRV(), 0);
    bool sawBuffer = false;
    for (const auto& request : card_->requests()) {
        uint32_t function = linecard::requestFunction(request.Code);
        if (function == linecard::fn::CardInformation && request.Value == 12) {
            EXPECT_EQ(request.Param1, 2u);
            EXPECT_EQ(request.Param2, 105u);
            EXPECT_EQ(request.Data, 40u);
            sawBuffer = true;
        }
        if (function == linecard::fn::DspDownload && request.Param2 == 2) {
            EXPECT_TRUE(sawBuffer);
        }
    }
    EXPECT_TRUE(sawBuffer);
}

// Without HERONN.DLD in the folder the load fails with -4. The message carries the full path it
// tried, and the card is closed again.
TEST_F(DspDownload, MissingProgramFileFailsWithMinus4) {
    installCard();
    writeEgretIni(installDir());
    EXPECT_EQ(LoadDRV(), -4);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "ERR_LOAD_DSP_FILE: [" + folder_ + "/HERONN.DLD]");
    EXPECT_EQ(messages()[0].caption, "CHECK DSP CARD");
    EXPECT_FALSE(card_->isOpen());
}

// 200 bytes of 'x' do not form a valid header, giving -4 and the "BAD format" message.
TEST_F(DspDownload, BadHeaderFailsWithMinus4) {
    installCard();
    std::ofstream(folder_ + "/HERONN.DLD") << std::string(200, 'x');
    writeEgretIni(installDir());
    EXPECT_EQ(LoadDRV(), -4);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Down Load file [" + folder_ + "/HERONN.DLD] have BAD format");
}

TEST_F(DspDownload, SectionTableBeyondTheFileIsABadProgram) {
    installCard();
    auto bytes = linecard::DspProgramFile::build(sectionsOfSizes({10, 10}));
    // Cutting 5 bytes leaves the header claiming more data than the file holds.
    bytes.resize(bytes.size() - 5); // section 1 now runs past the end
    std::ofstream(folder_ + "/HERONN.DLD", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    writeEgretIni(installDir());
    EXPECT_EQ(LoadDRV(), -4);
}

// [NewRecord] Card[0]=1 needs a further program file that the folder does not have, and that
// failure maps to -6.
TEST_F(DspDownload, ExtraRecordingProgramFailureIsMinus6) {
    installCard();
    writeProgram("HERONN.DLD", sectionsOfSizes({10, 10, 10, 10, 10, 10, 10, 10, 10}));
    writeIni("[SYSTEM]\nCardNo=1\nCardType=50\n" + installDir() + "[NewRecord]\nCard[0]=1\n");
    EXPECT_EQ(LoadDRV(), -6);
}

// With InstallDir empty, the program files beside the application are used, and at least one chunk
// must be downloaded.
TEST_F(DspDownload, ShippedProgramFilesLoadFromTheApplicationHome) {
    installCard();
    writeEgretIni(); // empty InstallDir: the files beside the program
    EXPECT_EQ(LoadDRV(), 0);
    EXPECT_FALSE(card_->dspChunks().empty());
}

} // namespace
