// libsmsmodem.so through its exports, against sms-modem-sim on a
// pseudo-terminal.
#include "PduDecoder.h"
#include "SimulatedModem.h"
#include "smsmodem/SmsModem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using smsmodem::test::decodeSubmit;
using smsmodem::test::SimulatedModem;

namespace {

// Long enough for a busy machine, short enough for the silent-modem cases.
constexpr const char* kTimeoutMs = "3000";

// The library is process-wide, so TearDown disconnects, clears the service centre and unsets both
// variables, keeping each test's state out of the next.
class SmsModemExports : public testing::Test {
protected:
    void SetUp() override { setenv("SMSMODEM_TIMEOUT_MS", kTimeoutMs, 1); }
    void TearDown() override {
        Sms_Disconnection();
        Sms_SetServiceCentre(nullptr);
        unsetenv("SMSMODEM_DEVICE");
        unsetenv("SMSMODEM_TIMEOUT_MS");
    }
    // SMSMODEM_DEVICE makes port 1 resolve to the simulator's terminal; 9600 is one of the offered
    // rates.
    int32_t connect(const SimulatedModem& modem) {
        setenv("SMSMODEM_DEVICE", modem.device().c_str(), 1);
        return Sms_Connection("panelpick", 1, 9600, chip_, &extra_);
    }
    bool sawCommand(const SimulatedModem& modem, const std::string& command) {
        const auto commands = modem.commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    // Eight spare bytes let the truncation test see that nothing past SMSMODEM_CHIP_BYTES is
    // written.
    char chip_[SMSMODEM_CHIP_BYTES + 8] = {};
    // Starts at -1 so a test can see the export set it to 0.
    int32_t extra_ = -1;
};

// With --echo on, the chip name must be maker and model joined by a space. With no service centre
// set, no AT+CSCA may be sent.
TEST_F(SmsModemExports, ConnectingSetsPduModeAndNamesTheChip) {
    SimulatedModem modem({"--maker", "WAVECOM MODEM", "--model", "MULTIBAND 900E 1800", "--echo"});
    ASSERT_EQ(connect(modem), 1);
    EXPECT_STREQ(chip_, "WAVECOM MODEM MULTIBAND 900E 1800");
    EXPECT_EQ(extra_, 0);
    EXPECT_TRUE(sawCommand(modem, "AT+CMGF=0"));
    const auto commands = modem.commands();
    EXPECT_TRUE(std::none_of(commands.begin(), commands.end(),
                             [](const std::string& c) { return c.starts_with("AT+CSCA"); }));
}

// A leading '+' must give type 145 and a bare number 129. A letter O in place of a zero is
// rejected.
TEST_F(SmsModemExports, ServiceCentreIsGivenToTheModemWithItsType) {
    SimulatedModem modem;
    ASSERT_EQ(Sms_SetServiceCentre("+8613800100500"), 1);
    ASSERT_EQ(connect(modem), 1);
    EXPECT_TRUE(sawCommand(modem, "AT+CSCA=\"+8613800100500\",145"));

    ASSERT_EQ(Sms_SetServiceCentre("13800100500"), 1);
    ASSERT_EQ(connect(modem), 1);
    EXPECT_TRUE(sawCommand(modem, "AT+CSCA=\"13800100500\",129"));
    EXPECT_EQ(Sms_SetServiceCentre("1380010050O"), SMSMODEM_ERR_NUMBER);
}

TEST_F(SmsModemExports, ChipTextIsCutToItsBuffer) {
    // A 100-character maker must come back as SMSMODEM_CHIP_BYTES - 1 characters plus a NUL,
    // leaving byte SMSMODEM_CHIP_BYTES as '#'.
    SimulatedModem modem({"--maker", std::string(100, 'M')});
    std::memset(chip_, '#', sizeof chip_);
    ASSERT_EQ(connect(modem), 1);
    EXPECT_EQ(std::strlen(chip_), static_cast<std::size_t>(SMSMODEM_CHIP_BYTES - 1));
    EXPECT_EQ(chip_[SMSMODEM_CHIP_BYTES], '#');
}

// Three sends must give five PDUs. The first text fits one GSM 7-bit message. Each 71-unit text
// passes the 70-unit UCS-2 limit and goes in two parts of 67 and 4. The third number, padded with
// a space and CRLF, must reach the modem as bare digits.
TEST_F(SmsModemExports, MessagesReachTheModemAsTheyWereWritten) {
    SimulatedModem modem;
    ASSERT_EQ(connect(modem), 1);
    std::string longText;
    for (int i = 0; i < 71; ++i)
        longText += "评";
    ASSERT_EQ(Sms_Send("13912345678", "Draw at 9:00\r\n"), 1);
    ASSERT_EQ(Sms_Send("+8613912345678", longText.c_str()), 1);
    ASSERT_EQ(Sms_Send(" 13912345678\r\n", longText.c_str()), 1);

    const auto pdus = modem.pdus();
    ASSERT_EQ(pdus.size(), 5u);
    std::vector<smsmodem::test::DecodedSubmit> read;
    for (const std::string& pdu : pdus) {
        const auto decoded = decodeSubmit(pdu);
        ASSERT_TRUE(decoded) << pdu;
        read.push_back(*decoded);
    }
    EXPECT_EQ(read[0].number, "13912345678");
    EXPECT_EQ(read[0].numberType, 0x81);
    EXPECT_EQ(read[0].dcs, 0x00);
    EXPECT_EQ(read[0].text, "Draw at 9:00\r\n");
    EXPECT_FALSE(read[0].concatenated);

    EXPECT_EQ(read[1].number, "8613912345678");
    EXPECT_EQ(read[1].numberType, 0x91);
    // Indices 1 and 3 are first parts and 2 and 4 second parts. Each text must carry its own
    // reference.
    for (int i : {1, 2, 3, 4}) {
        EXPECT_EQ(read[i].dcs, 0x08);
        EXPECT_EQ(read[i].count, 2);
        EXPECT_EQ(read[i].sequence, i % 2 == 1 ? 1 : 2);
    }
    EXPECT_EQ(read[1].reference, read[2].reference);
    EXPECT_EQ(read[3].reference, read[4].reference);
    EXPECT_NE(read[1].reference, read[3].reference);
    EXPECT_EQ(read[1].text + read[2].text, longText);
    EXPECT_EQ(read[3].number, "13912345678");
}

// After disconnecting, sending must fail as not connected, and a second connect to the same
// simulator must work.
TEST_F(SmsModemExports, ReconnectsAfterDisconnecting) {
    SimulatedModem modem;
    ASSERT_EQ(connect(modem), 1);
    EXPECT_EQ(Sms_Disconnection(), 1);
    EXPECT_EQ(Sms_Send("10086", "x"), SMSMODEM_ERR_NOT_CONNECTED);
    ASSERT_EQ(connect(modem), 1);
    EXPECT_EQ(Sms_Send("10086", "x"), 1);
}

// `failure` holds the simulator arguments. `atConnect` means the fault hits during connect, and
// `stillConnected` says whether the session should survive the failed send.
struct FailureCase {
    const char* name;
    std::vector<std::string> failure;
    bool atConnect;
    int32_t result;
    bool stillConnected;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SmsModemFailures : public SmsModemExports, public testing::WithParamInterface<FailureCase> {};

// A failed connect must leave nothing to send through. Otherwise the 200-character text is sent as
// two GSM parts (153 and 47), so "PDU:cms:2" refuses the second part.
TEST_P(SmsModemFailures, AreNeverReportedAsSuccess) {
    const FailureCase& c = GetParam();
    SimulatedModem modem(c.failure);
    std::string longText(200, 'z');
    if (c.atConnect) {
        EXPECT_EQ(connect(modem), c.result);
        EXPECT_EQ(Sms_Send("10086", "x"), SMSMODEM_ERR_NOT_CONNECTED);
        return;
    }
    ASSERT_EQ(connect(modem), 1);
    EXPECT_EQ(Sms_Send("10086", longText.c_str()), c.result);
    // Only a lost session answers not connected, so this checks whether the failure dropped it.
    EXPECT_EQ(Sms_Send("10086", "x") != SMSMODEM_ERR_NOT_CONNECTED, c.stillConnected);
}

std::vector<std::string> fail(const char* spec) {
    return {"--fail", spec};
}

// Every connect fault must give NO_MODEM. A port hung up mid-message must give PORT_LOST and drop
// the session. Refusals and timeouts must keep it.
INSTANTIATE_TEST_SUITE_P(
    Failures, SmsModemFailures,
    testing::Values(
        FailureCase{"SilentModem", fail("AT:silent"), true, SMSMODEM_ERR_NO_MODEM, false},
        FailureCase{"ModemHangsUpAtOnce", fail("AT:hangup"), true, SMSMODEM_ERR_NO_MODEM, false},
        FailureCase{"MakerRefused", fail("CGMI:error"), true, SMSMODEM_ERR_NO_MODEM, false},
        FailureCase{"NoPduMode", fail("CMGF:cms"), true, SMSMODEM_ERR_NO_MODEM, false},
        FailureCase{"NoPrompt", fail("CMGS:error"), false, SMSMODEM_ERR_REFUSED, true},
        FailureCase{"SilentAfterCommand", fail("CMGS:silent"), false, SMSMODEM_ERR_TIMEOUT, true},
        FailureCase{"NetworkRefuses", fail("PDU:cms"), false, SMSMODEM_ERR_REFUSED, true},
        FailureCase{"SecondPartRefused", fail("PDU:cms:2"), false, SMSMODEM_ERR_REFUSED, true},
        FailureCase{"NoAnswerToMessage", fail("PDU:silent"), false, SMSMODEM_ERR_TIMEOUT, true},
        FailureCase{"PortGoesAway", fail("PDU:hangup"), false, SMSMODEM_ERR_PORT_LOST, false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The checks run in this order: null arguments, port range, rate, and only then the device. So
// 115200, an offered rate, reaches the missing device and gives ERR_OPEN.
TEST_F(SmsModemExports, ArgumentsAreCheckedBeforeThePort) {
    setenv("SMSMODEM_DEVICE", "/nonexistent/modem", 1);
    char chip[SMSMODEM_CHIP_BYTES];
    EXPECT_EQ(Sms_Connection(nullptr, 1, 9600, chip, nullptr), SMSMODEM_ERR_ARGUMENT);
    EXPECT_EQ(Sms_Connection("id", 1, 9600, nullptr, nullptr), SMSMODEM_ERR_ARGUMENT);
    for (int32_t port : {0, -1, SMSMODEM_PORT_MAX + 1})
        EXPECT_EQ(Sms_Connection("id", port, 9600, chip, nullptr), SMSMODEM_ERR_PORT) << port;
    for (int32_t rate : {0, 9601, 230400, -9600})
        EXPECT_EQ(Sms_Connection("id", 1, rate, chip, nullptr), SMSMODEM_ERR_RATE) << rate;
    EXPECT_EQ(Sms_Connection("id", 1, 115200, chip, nullptr), SMSMODEM_ERR_OPEN);
    EXPECT_EQ(Sms_Send(nullptr, "x"), SMSMODEM_ERR_ARGUMENT);
    EXPECT_EQ(Sms_Send("10086", nullptr), SMSMODEM_ERR_ARGUMENT);
    EXPECT_EQ(Sms_Send("10086", "x"), SMSMODEM_ERR_NOT_CONNECTED);
}

// An empty number, one that is only whitespace or one with dashes must give NUMBER, and bytes that
// are not UTF-8 must give TEXT. None of them may reach the modem, and the session must still send
// afterwards.
TEST_F(SmsModemExports, BadNumbersAndTextsSendNothing) {
    SimulatedModem modem;
    ASSERT_EQ(connect(modem), 1);
    EXPECT_EQ(Sms_Send("", "x"), SMSMODEM_ERR_NUMBER);
    EXPECT_EQ(Sms_Send("  \r\n", "x"), SMSMODEM_ERR_NUMBER);
    EXPECT_EQ(Sms_Send("139-1234-5678", "x"), SMSMODEM_ERR_NUMBER);
    EXPECT_EQ(Sms_Send("10086", "\xB2\xE2\xCA\xD4"), SMSMODEM_ERR_TEXT); // GBK, not UTF-8
    EXPECT_TRUE(modem.pdus().empty());
    EXPECT_EQ(Sms_Send("10086", "x"), 1);
}

} // namespace
