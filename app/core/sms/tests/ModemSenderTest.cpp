// The sender against sms-modem-sim, with its log on both engines.
#include "ModemSender.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "PduDecoder.h"
#include "SimulatedModem.h"
#include "SmsLogStore.h"
#include "smsmodem/SmsModem.h"

#include <QSqlQuery>
#include <algorithm>

#include <cstdlib>

using smsmodem::test::decodeSubmit;
using smsmodem::test::SimulatedModem;

namespace {

// Every message in these tests carries this text, CR LF ending included; numbersGiven checks each
// decoded PDU against it, so the text must survive encoding unchanged.
const QString kText = QStringLiteral("明天九点开标\r\n");

class ModemSenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Sets how long the sender waits for each modem reply; StopEndsTheListBetweenNumbers
        // lowers it to 1000 so its unanswered message ends sooner.
        setenv("SMSMODEM_TIMEOUT_MS", "3000", 1);
    }
    void TearDown() override {
        // Dropping the connection and clearing the environment keeps one test's modem and device
        // from reaching the next test.
        ModemSender::disconnectModem();
        unsetenv("SMSMODEM_DEVICE");
        unsetenv("SMSMODEM_TIMEOUT_MS");
    }
    QSqlDatabase con() { return db->dm().ADOCon(); }
    ModemSender::Connection connect(const SimulatedModem& modem, const QString& centre = {}) {
        // SMSMODEM_DEVICE is set before connectModem so the connection reaches the simulator's
        // device.
        setenv("SMSMODEM_DEVICE", modem.device().c_str(), 1);
        return ModemSender::connectModem({.port = 1, .rate = 9600, .serviceCentre = centre});
    }
    QList<SmsLogEntry> log(const QString& billID) {
        QList<SmsLogEntry> rows;
        QString error;
        EXPECT_TRUE(SmsLogStore::list(con(), billID, &rows, &error)) << error.toStdString();
        return rows;
    }
    // Decodes every SUBMIT PDU the simulator received and returns the destination numbers in
    // order. The test fails if a PDU cannot be decoded or carries other text. This is what
    // actually reached the modem, as against what the summary reports.
    static QStringList numbersGiven(const SimulatedModem& modem) {
        QStringList numbers;
        for (const std::string& pdu : modem.pdus()) {
            const auto decoded = decodeSubmit(pdu);
            EXPECT_TRUE(decoded.has_value());
            if (decoded) {
                EXPECT_EQ(QString::fromStdString(decoded->text), kText);
                numbers << QString::fromStdString(decoded->number);
            }
        }
        return numbers;
    }
};

TEST_P(ModemSenderTest, AFailedNumberIsKeptAndTheRestAreSent) {
    // With CMGS:cms:2 the simulator rejects the second send, so the middle number fails while the
    // first and third go through.
    SimulatedModem modem({"--fail", "CMGS:cms:2"});
    ASSERT_TRUE(connect(modem).ok);
    ModemSender sender(con(), QString());
    QStringList seen;
    QObject::connect(
        &sender, &ModemSender::progress,
        [&](int index, const QString& number, bool ok, const QString& reason) {
            // Each progress signal is kept as index, number, ok as 1 or 0, and reason, which is
            // empty on success.
            seen << QStringLiteral("%1 %2 %3 %4").arg(index).arg(number).arg(ok).arg(reason);
        });
    QString error;
    ASSERT_TRUE(sender.start({"13900000001", "13900000002", "13900000003"}, kText, &error))
        << error.toStdString();
    // start runs the list in the background, so it is still running right after it returns;
    // waitForFinished blocks until the summary is complete.
    EXPECT_TRUE(sender.isRunning());
    sender.waitForFinished();

    const ModemSender::Summary& summary = sender.summary();
    EXPECT_EQ(summary.sent, (QStringList{"13900000001", "13900000003"}));
    EXPECT_EQ(summary.failed, QStringList{"13900000002"});
    EXPECT_TRUE(summary.notTried.isEmpty());
    EXPECT_FALSE(summary.stopped);
    EXPECT_FALSE(summary.connectionLost);
    EXPECT_EQ(seen, (QStringList{"0 13900000001 1 ", "1 13900000002 0 短信猫拒绝发送",
                                 "2 13900000003 1 "}));
    EXPECT_EQ(numbersGiven(modem), (QStringList{"13900000001", "13900000003"}));

    // An empty bill ID lists rows written without a project. All three numbers are logged, the
    // refused one included, each with the modem's reply or the error's name.
    const QList<SmsLogEntry> rows = log(QString());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].mobile, "13900000001");
    EXPECT_EQ(rows[0].result, "成功");
    EXPECT_EQ(rows[0].reply, "OK");
    EXPECT_EQ(rows[1].result, "失败：短信猫拒绝发送");
    EXPECT_EQ(rows[1].reply, "SMSMODEM_ERR_REFUSED");
    for (const SmsLogEntry& row : rows) {
        EXPECT_EQ(row.way, "GSM");
        EXPECT_TRUE(row.billid.isEmpty());
        EXPECT_TRUE(row.sentAt.isValid());
    }
}

TEST_P(ModemSenderTest, BlankAndBadNumbersFailWithoutReachingTheModem) {
    SimulatedModem modem;
    ASSERT_TRUE(connect(modem).ok);
    ModemSender sender(con(), "P1");
    ModemSender::Summary summary;
    QString error;
    // sendAll runs the list on the calling thread and still returns true when some numbers fail.
    // The empty number and the one ending in x are rejected before any PDU is built, so only one
    // number reaches the simulator, yet each of the three gets a row under P1.
    ASSERT_TRUE(sender.sendAll({"", "13900000001", "1390000000x"}, kText, &summary, &error));
    EXPECT_EQ(summary.sent, QStringList{"13900000001"});
    EXPECT_EQ(summary.failed, (QStringList{"", "1390000000x"}));
    EXPECT_EQ(numbersGiven(modem), QStringList{"13900000001"});
    const QList<SmsLogEntry> rows = log("P1");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].result, "失败：电话号码无效");
    EXPECT_EQ(rows[0].mobile, "");
}

TEST_P(ModemSenderTest, StopEndsTheListBetweenNumbers) {
    // The second message goes unanswered, so the stop asked for after the
    // first comes before or while the second is under way: that one may be
    // tried, the third never is.
    setenv("SMSMODEM_TIMEOUT_MS", "1000", 1);
    // With CMGS:silent:2 the simulator never answers the second send, and the sender waits out the
    // 1000 ms timeout.
    SimulatedModem modem({"--fail", "CMGS:silent:2"});
    ASSERT_TRUE(connect(modem).ok);
    ModemSender sender(con(), QString());
    // The stop is asked for as soon as the first number's progress arrives; the slot takes only
    // the index argument.
    QObject::connect(&sender, &ModemSender::progress, &sender, [&](int index) {
        if (index == 0)
            sender.requestStop();
    });
    QString error;
    ASSERT_TRUE(sender.start({"13900000001", "13900000002", "13900000003"}, kText, &error));
    sender.waitForFinished();
    const ModemSender::Summary& summary = sender.summary();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.sent, QStringList{"13900000001"});
    // Whether the second number counts as failed or as not tried depends on timing, so only their
    // combined list is fixed; the third is always last among the numbers not tried.
    EXPECT_EQ(summary.failed + summary.notTried, (QStringList{"13900000002", "13900000003"}));
    EXPECT_EQ(summary.notTried.value(summary.notTried.size() - 1), "13900000003");
    const QList<SmsLogEntry> rows = log(QString());
    // Only numbers actually tried are logged: the first, plus the second if it was under way when
    // the stop came.
    ASSERT_EQ(rows.size(), 1 + summary.failed.size());
    if (!summary.failed.isEmpty()) {
        EXPECT_EQ(rows[1].result, "失败：短信猫应答超时");
    }
}

TEST_P(ModemSenderTest, LostModemFailsEveryNumberAfterIt) {
    // With PDU:hangup the simulator drops the line while the first PDU is sent. The first number
    // fails because the connection broke, the next finds no modem connected, and
    // summary.connectionLost records the loss.
    SimulatedModem modem({"--fail", "PDU:hangup"});
    ASSERT_TRUE(connect(modem).ok);
    ModemSender sender(con(), QString());
    ModemSender::Summary summary;
    QString error;
    ASSERT_TRUE(sender.sendAll({"13900000001", "13900000002"}, kText, &summary, &error));
    EXPECT_TRUE(summary.sent.isEmpty());
    const QList<SmsLogEntry> rows = log(QString());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].result, "失败：短信猫连接中断");
    EXPECT_EQ(rows[1].result, "失败：短信猫没有连接");
    EXPECT_TRUE(summary.connectionLost);
}

TEST_P(ModemSenderTest, NothingIsSentWithoutALog) {
    SimulatedModem modem;
    ASSERT_TRUE(connect(modem).ok);
    // DDL cannot be prepared on PostgreSQL.
    ASSERT_TRUE(QSqlQuery(con()).exec("DROP TABLE SmsLog"));
    ModemSender sender(con(), QString());
    QString error;
    // Without the SmsLog table, start refuses with kMissingTable before anything reaches the
    // modem.
    EXPECT_FALSE(sender.start({"13900000001"}, kText, &error));
    EXPECT_EQ(error, SmsLogStore::kMissingTable);
    EXPECT_TRUE(modem.pdus().empty());
}

PANELPICK_ON_EVERY_ENGINE(ModemSenderTest);

// One connection attempt: the simulator's arguments, the service centre passed in, and the
// connection code expected, where 1 means success.
struct ConnectCase {
    const char* name;
    std::vector<std::string> simulator;
    const char* centre;
    int code;
};

class ModemConnect : public ::testing::TestWithParam<ConnectCase> {
protected:
    void SetUp() override { setenv("SMSMODEM_TIMEOUT_MS", "3000", 1); }
    void TearDown() override {
        ModemSender::disconnectModem();
        unsetenv("SMSMODEM_DEVICE");
        unsetenv("SMSMODEM_TIMEOUT_MS");
    }
};

TEST_P(ModemConnect, GivesTheServiceCentreThenNamesTheChip) {
    SimulatedModem modem(GetParam().simulator);
    setenv("SMSMODEM_DEVICE", modem.device().c_str(), 1);
    const ModemSender::Connection connection =
        ModemSender::connectModem({.port = 1, .rate = 9600, .serviceCentre = GetParam().centre});
    EXPECT_EQ(connection.code, GetParam().code);
    EXPECT_EQ(connection.ok, GetParam().code == 1);
    if (connection.ok)
        EXPECT_EQ(connection.chip, "SIMCOM SIM800");
    else
        EXPECT_TRUE(connection.chip.isEmpty());
    const auto commands = modem.commands();
    // Setting the centre is expected only when connecting succeeds and a non-empty centre was
    // given.
    const bool centreGiven = std::find(commands.begin(), commands.end(),
                                       "AT+CSCA=\"+8613800100500\",145") != commands.end();
    EXPECT_EQ(centreGiven, GetParam().code == 1 && *GetParam().centre != '\0');
}

// BadCentre's number contains the letter O and is refused with SMSMODEM_ERR_NUMBER; CGMI:error
// makes the maker query fail, which is reported as SMSMODEM_ERR_NO_MODEM.
INSTANTIATE_TEST_SUITE_P(
    Modems, ModemConnect,
    ::testing::Values(
        ConnectCase{"WithCentre", {"--maker", "SIMCOM", "--model", "SIM800"}, "+8613800100500", 1},
        ConnectCase{"WithoutCentre", {"--maker", "SIMCOM", "--model", "SIM800"}, "", 1},
        ConnectCase{"BadCentre", {}, "1380O", SMSMODEM_ERR_NUMBER},
        ConnectCase{"NoModem", {"--fail", "CGMI:error"}, "", SMSMODEM_ERR_NO_MODEM}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
