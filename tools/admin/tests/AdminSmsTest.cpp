// sms-send through sms-modem-sim and sms-log, on the database the tool
// opens as the program does.
#include "AdminRun.h"
#include "EngineTest.h"
#include "PduDecoder.h"
#include "SimulatedModem.h"
#include "TempHome.h"

#include <cstdlib>

using smsmodem::test::decodeSubmit;
using smsmodem::test::SimulatedModem;

namespace {

// Writes a numbers file with a blank third line and a two-line text file into the test home before
// every test.
class AdminSmsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The variable is set for this process and removed in TearDown, so tests run later in the
        // same binary do not inherit it.
        setenv("SMSMODEM_TIMEOUT_MS", "3000", 1);
        db->home().write("numbers.txt", "13900000001\n13900000002\n\n13900000003\n");
        db->home().write("text.txt", "明天九点开标\n请准时参加\n");
    }
    void TearDown() override { unsetenv("SMSMODEM_TIMEOUT_MS"); }
    int send(const SimulatedModem& modem) {
        return runAdminOn(*db,
                          {"sms-send", "--device", QString::fromStdString(modem.device()),
                           "--numbers", db->home().path("numbers.txt"), "--text",
                           db->home().path("text.txt")},
                          &out, &err);
    }
    QString out, err;
};

TEST_P(AdminSmsTest, SendsEveryNumberAndFailsWhenAnyFailed) {
    // With this failure option, the expected output shows the simulated modem refusing the second
    // number only.
    SimulatedModem modem({"--fail", "CMGS:cms:2"});
    // Exit code 1 because any failure counts: the refused number and the blank line make failed 2
    // against sent 2.
    EXPECT_EQ(send(modem), 1) << err.toStdString();
    EXPECT_EQ(out, "13900000001\t成功\n"
                   "13900000002\t失败：短信猫拒绝发送\n"
                   "\t失败：电话号码无效\n"
                   "13900000003\t成功\n"
                   "sent 2, failed 2\n");
    // value_or turns a PDU that fails to decode into empty text, so it shows up as a mismatch
    // rather than stopping the test.
    QStringList texts;
    for (const std::string& pdu : modem.pdus())
        texts << QString::fromStdString(
            decodeSubmit(pdu).value_or(smsmodem::test::DecodedSubmit{}).text);
    // Only the two successful sends appear, each carrying the text with CR LF line ends and its
    // final line break kept.
    EXPECT_EQ(texts,
              (QStringList{"明天九点开标\r\n请准时参加\r\n", "明天九点开标\r\n请准时参加\r\n"}));
    // Passing --device must not leave SMSMODEM_DEVICE set in this process's environment.
    EXPECT_FALSE(qEnvironmentVariableIsSet("SMSMODEM_DEVICE"));

    // sms-log lists one line per number attempted, four here, each with its result text and code.
    ASSERT_EQ(runAdminOn(*db, {"sms-log"}, &out, &err), 0) << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(
        lines[1].endsWith("\t\t13900000002\tGSM\t失败：短信猫拒绝发送\tSMSMODEM_ERR_REFUSED"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[3].endsWith("\t\t13900000003\tGSM\t成功\tOK")) << lines[3].toStdString();
    // These sends are logged with an empty project field, so asking for project P1 lists nothing.
    ASSERT_EQ(runAdminOn(*db, {"sms-log", "P1"}, &out, &err), 0);
    EXPECT_EQ(out, "");
}

TEST_P(AdminSmsTest, AllSentEndsWell) {
    db->home().write("numbers.txt", "13900000001\n");
    SimulatedModem modem;
    EXPECT_EQ(send(modem), 0) << err.toStdString();
    EXPECT_EQ(out, "13900000001\t成功\nsent 1, failed 0\n");
}

// A failing CGMI means no connection to the modem: nothing is sent, nothing is logged, and only
// err speaks.
TEST_P(AdminSmsTest, NoModemSendsNothing) {
    SimulatedModem modem({"--fail", "CGMI:error"});
    EXPECT_EQ(send(modem), 1);
    EXPECT_TRUE(err.contains("短信猫连接失败")) << err.toStdString();
    EXPECT_EQ(out, "");
    ASSERT_EQ(runAdminOn(*db, {"sms-log"}, &out, &err), 0);
    EXPECT_EQ(out, "");
}

PANELPICK_ON_EVERY_ENGINE(AdminSmsTest);

struct UsageCase {
    const char* name;
    QStringList args;
};

// Needs no database, so it calls runAdmin directly and runs once rather than per engine.
class AdminSmsUsage : public ::testing::TestWithParam<UsageCase> {};

// Every case must end with exit code 2 and the usage text of the sms command it named.
TEST_P(AdminSmsUsage, AWrongCommandLineIsRefused) {
    QString out, err;
    EXPECT_EQ(runAdmin(GetParam().args, &out, &err), 2);
    EXPECT_TRUE(err.startsWith("usage: panelpick-admin sms-")) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AdminSmsUsage,
    ::testing::Values(
        UsageCase{"NoDevice", {"sms-send", "--numbers", "n", "--text", "t"}},
        UsageCase{"DeviceWithoutPath", {"sms-send", "--device", "--numbers", "n", "--text", "t"}},
        UsageCase{"Extra", {"sms-send", "--device", "d", "--numbers", "n", "--text", "t", "x"}},
        UsageCase{"LogTwoProjects", {"sms-log", "P1", "P2"}},
        UsageCase{"LogOption", {"sms-log", "--all"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
