// The bulk message window against sms-modem-sim.
#include "ConfigIni.h"
#include "DMsys.h"
#include "FrmSMS.h"
#include "PduDecoder.h"
#include "ScriptedPrompt.h"
#include "SimulatedModem.h"
#include "SmsLogStore.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>
#include <gtest/gtest.h>

using smsmodem::test::decodeSubmit;
using smsmodem::test::SimulatedModem;

namespace {

// Each test gets a fresh SQLite test database and a scripted prompt; SetUp gives modem replies
// 3000 ms, and TearDown unsets both modem variables so one test's simulator is never the device of
// the next.
class SMSFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        setenv("SMSMODEM_TIMEOUT_MS", "3000", 1);
    }
    void TearDown() override {
        unsetenv("SMSMODEM_DEVICE");
        unsetenv("SMSMODEM_TIMEOUT_MS");
    }
    // Points the form's modem at the simulator's device; it has to happen before the form
    // connects, since the device is read from the environment.
    void useModem(const SimulatedModem& modem) {
        setenv("SMSMODEM_DEVICE", modem.device().c_str(), 1);
    }
    // Decodes every PDU the simulator received, checks each carries the given text, and returns
    // the destination numbers in the order they were sent; a PDU that does not decode fails the
    // test and is left out of the list.
    static QStringList sentNumbers(const SimulatedModem& modem, const QString& text) {
        QStringList numbers;
        for (const std::string& pdu : modem.pdus()) {
            const auto decoded = decodeSubmit(pdu);
            EXPECT_TRUE(decoded.has_value());
            if (decoded) {
                EXPECT_EQ(QString::fromStdString(decoded->text), text);
                numbers << QString::fromStdString(decoded->number);
            }
        }
        return numbers;
    }

    TestDatabase db{DbEngine::Sqlite};
    ScriptedPrompt prompt;
};

// One connection run: the simulator's arguments, the status line expected after connecting, and
// whether the connection should succeed.
struct ConnectCase {
    const char* name;
    std::vector<std::string> simulator;
    const char* status;
    bool connected;
};

class SMSFormConnect : public SMSFormTest, public ::testing::WithParamInterface<ConnectCase> {};

// The connect button stays enabled only after a failed connection, so that a failure can be
// retried and a success cannot be repeated.
TEST_P(SMSFormConnect, StatusNamesTheChipOrTheFailure) {
    SimulatedModem modem(GetParam().simulator);
    useModem(modem);
    TSMSForm form;
    form.btnconClick();
    EXPECT_EQ(form.lblinfo->text(), QString::fromUtf8(GetParam().status));
    EXPECT_EQ(form.btncon->isEnabled(), !GetParam().connected);
}

INSTANTIATE_TEST_SUITE_P(Modems, SMSFormConnect,
                         ::testing::Values(ConnectCase{"Connected",
                                                       {"--maker", "SIMCOM", "--model", "SIM800"},
                                                       "连接成功,芯片为:SIMCOM SIM800!",
                                                       true},
                                           ConnectCase{"NoModem",
                                                       {"--fail", "CGMI:error"},
                                                       "短信猫连接失败，请检查硬件或端口",
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a click on connect the form has no modem, so the send only prompts, starts no sending,
// and the simulator receives nothing.
TEST_F(SMSFormTest, SendingWaitsForAConnection) {
    SimulatedModem modem;
    useModem(modem);
    TSMSForm form(nullptr, {"13900000001"});
    form.btnSendSMSClick();
    EXPECT_EQ(prompt.texts(), QStringList{"请先连接短信猫再发送短信"});
    EXPECT_FALSE(form.sending());
    EXPECT_TRUE(modem.pdus().empty());
}

// The connection succeeds, shown by the disabled connect button, so the prompt comes only from the
// empty list, which also turns the tabs to the number page.
TEST_F(SMSFormTest, AnEmptyListBringsTheNumberPageForward) {
    SimulatedModem modem;
    useModem(modem);
    TSMSForm form;
    form.btnconClick();
    ASSERT_FALSE(form.btncon->isEnabled());
    form.btnSendSMSClick();
    EXPECT_EQ(prompt.texts(), QStringList{"电话列表中没有电话号码"});
    EXPECT_EQ(form.pgcMain->tabText(form.pgcMain->currentIndex()), "待发送电话号码");
}

// The ten characters typed are reported as 11, one more than the text itself, as the line break is
// counted.
TEST_F(SMSFormTest, LengthCountsTheLineBreak) {
    TSMSForm form;
    form.mmoSMS->setPlainText("尊敬的专家您好请准时");
    EXPECT_EQ(form.lblLength->text(), "11");
}

// Four entries including a blank one: the simulator refuses one submission, so two go out and two
// fail, and only the failed ones, the second number and the blank, stay in the list.
TEST_F(SMSFormTest, FailedNumbersStayForAnotherTry) {
    SimulatedModem modem({"--fail", "CMGS:cms:2"});
    useModem(modem);
    TSMSForm form(nullptr, {"13900000001", "13900000002", "", "13900000003"});
    form.mmoSMS->setPlainText("明天开标");
    form.btnconClick();
    form.btnSendSMSClick();
    // Checked before waitForSend, while the send is still running: Stop is enabled and Send
    // disabled until it finishes.
    EXPECT_EQ(form.lblinfo->text(), "进入短信发送阶段......");
    EXPECT_TRUE(form.sending());
    EXPECT_TRUE(form.btnStop->isEnabled());
    EXPECT_FALSE(form.btnSendSMS->isEnabled());
    form.waitForSend();

    EXPECT_EQ(form.numbers(), (QStringList{"13900000002", ""}));
    EXPECT_EQ(form.lblinfo->text(),
              "群发短信完成！成功2条，失败2条。未发出的号码留在列表中，可再次发送。");
    EXPECT_FALSE(form.btnStop->isEnabled());
    EXPECT_TRUE(form.btnSendSMS->isEnabled());
    // The modem receives the text with a line break appended, for the first and third numbers
    // only.
    EXPECT_EQ(sentNumbers(modem, "明天开标\r\n"), (QStringList{"13900000001", "13900000003"}));
    QList<SmsLogEntry> rows;
    QString error;
    // One log row per entry, the blank one included; the third row, the blank entry's, records its
    // failure.
    ASSERT_TRUE(SmsLogStore::list(db.dm().ADOCon(), QString(), &rows, &error));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].result, "失败：电话号码无效");
}

// The simulator hangs up during the PDU, so nothing is sent, both numbers stay, the connection is
// dropped, and a further send asks for a new connection.
TEST_F(SMSFormTest, ALostModemMustBeConnectedAgain) {
    SimulatedModem modem({"--fail", "PDU:hangup"});
    useModem(modem);
    TSMSForm form(nullptr, {"13900000001", "13900000002"});
    form.btnconClick();
    ASSERT_FALSE(form.btncon->isEnabled());
    form.btnSendSMSClick();
    form.waitForSend();
    EXPECT_EQ(form.numbers(), (QStringList{"13900000001", "13900000002"}));
    EXPECT_TRUE(form.btncon->isEnabled());
    form.btnSendSMSClick();
    EXPECT_EQ(prompt.texts(), QStringList{"请先连接短信猫再发送短信"});
}

// Stored baud index 4 shows as 9600, the stored text's literal backslash-n becomes a real line
// break, and the port list shows the simulator's device without its /dev/ prefix.
TEST_F(SMSFormTest, SettingsComeFromAndGoBackToConfig) {
    SimulatedModem modem;
    useModem(modem);
    ConfigIni::writeInt("COMSET", "COMBaud", 4);
    ConfigIni::writeString("COMSET", "TXT", "第一行\\n第二行");
    {
        TSMSForm form;
        EXPECT_EQ(form.cbbBaud->currentText(), "9600");
        EXPECT_EQ(form.mmoSMS->toPlainText(), "第一行\n第二行");
        EXPECT_EQ(form.cbbCMPort->currentText(),
                  QString::fromStdString(modem.device()).mid(QStringLiteral("/dev/").size()));
        EXPECT_EQ(form.pgcMain->currentIndex(), 0);
        form.cbbBaud->setCurrentIndex(2);
        form.mmoSMS->setPlainText("改过的\n内容");
        form.reject();
    }
    // The changed choices go back as indexes, and the text's line break goes back as a literal
    // backslash-n.
    EXPECT_EQ(ConfigIni::readInt("COMSET", "COMBaud", -1), 2);
    EXPECT_EQ(ConfigIni::readInt("COMSET", "COMPort", -1), 0);
    EXPECT_EQ(ConfigIni::readString("COMSET", "TXT", ""), "改过的\\n内容");
}

// The loaded file replaces the list, its blank line kept as an empty entry; a delete without a
// selection does nothing, and the scripted prompt has no second file name, so the second load is a
// cancel that keeps the list.
TEST_F(SMSFormTest, NumbersLoadFromATextFileAndCanBeDeleted) {
    db.home().write("numbers.txt", "13900000007\r\n\r\n13900000008\r\n");
    TSMSForm form(nullptr, {"13900000001"});
    prompt.fileNames << db.home().path("numbers.txt");
    form.btnLoadClick();
    EXPECT_EQ(form.numbers(), (QStringList{"13900000007", "", "13900000008"}));
    form.btnDELClick();
    EXPECT_EQ(form.numbers(), (QStringList{"13900000007", "", "13900000008"}))
        << "nothing selected, nothing deleted";
    form.lsttel->setCurrentRow(0);
    form.btnDELClick();
    EXPECT_EQ(form.numbers(), (QStringList{"", "13900000008"}));
    form.btnLoadClick(); // cancelled
    EXPECT_EQ(form.numbers(), (QStringList{"", "13900000008"}));
}

} // namespace
