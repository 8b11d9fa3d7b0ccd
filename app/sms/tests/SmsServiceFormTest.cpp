// The message program's window and database choice, against sms-modem-sim.
#include "ConfigIni.h"
#include "DMsys.h"
#include "FrmSmsService.h"
#include "PduDecoder.h"
#include "RelayClient.h"
#include "ScriptedPrompt.h"
#include "SimulatedModem.h"
#include "SmsLogStore.h"
#include "SmsServiceDatabase.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <gtest/gtest.h>

using smsmodem::test::decodeSubmit;
using smsmodem::test::SimulatedModem;

namespace {

// Project P1 gets a date and a meeting place, five expert rows covering the listed cases, and the
// two configured text pieces that go before the date and after the place.
class SmsServiceFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        setenv("SMSMODEM_TIMEOUT_MS", "3000", 1);
        ASSERT_TRUE(db.exec("INSERT INTO project (BillID, ProJectName, PBBeginDate, PBENDDate, "
                            "KBDD) VALUES ('P1', '办公楼工程', '2026-05-20 09:00:00', "
                            "'2026-05-20 09:30:00', '三楼会议室')"));
        // Agreed, not yet contacted, declined, without a number, a number twice.
        for (const QVariantList& row :
             {QVariantList{"甲", "13900000001", "同意参加评标"},
              QVariantList{"乙", " 13900000002 ", "待联系"},
              QVariantList{"丙", "13900000003", "不能参加"}, QVariantList{"丁", "", "待联系"},
              QVariantList{"戊", "13900000001", "待联系"}})
            ASSERT_TRUE(db.exec("INSERT INTO ProjectList (billid, expertName, Mobile, state) "
                                "VALUES ('P1', ?, ?, ?)",
                                row));
        ConfigIni::writeString("COMSET", "SMSType", "GSM");
        ConfigIni::writeString("COMSET", "SMS1", "您被抽取为评标专家，开标日期");
        ConfigIni::writeString("COMSET", "SMS3", "，请准时参加！");
    }
    void TearDown() override {
        unsetenv("SMSMODEM_DEVICE");
        unsetenv("SMSMODEM_TIMEOUT_MS");
    }
    // Reads one table column from top to bottom; every cell in that column must have an item.
    static QStringList column(const QTableWidget* table, int column) {
        QStringList values;
        for (int row = 0; row < table->rowCount(); ++row)
            values << table->item(row, column)->text();
        return values;
    }

    TestDatabase db{DbEngine::Sqlite};
    ScriptedPrompt prompt;
};

// The notice is the first configured piece, the begin date as 2026/5/20 with no time or leading
// zeros, the place part, then the last piece; the declined, numberless and repeated-number rows
// are left out, and the second expert's number loses its spaces.
TEST_F(SmsServiceFormTest, TheDrawnExpertsGetTheProjectsNotice) {
    SimulatedModem modem;
    setenv("SMSMODEM_DEVICE", modem.device().c_str(), 1);
    TFormSmsService form(nullptr, "P1");
    const QString text = "您被抽取为评标专家，开标日期2026/5/20评标地点：三楼会议室，请准时参加！";
    EXPECT_EQ(form.mmoText->toPlainText(), text);
    EXPECT_EQ(column(form.tblSend, 0), (QStringList{"甲", "乙"}));
    EXPECT_EQ(column(form.tblSend, 1), (QStringList{"13900000001", "13900000002"}));

    // waitForSend blocks until the modem send ends; the modem gets the notice exactly as shown,
    // with nothing appended, and one log row per number under P1.
    form.btnSendClick();
    form.waitForSend();
    EXPECT_EQ(column(form.tblSend, 2), (QStringList{"成功", "成功"}));
    EXPECT_EQ(form.lblinfo->text(), "短信发送完成！成功2条，失败0条。");
    QStringList numbers;
    for (const std::string& pdu : modem.pdus()) {
        const auto decoded = decodeSubmit(pdu);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(QString::fromStdString(decoded->text), text);
        numbers << QString::fromStdString(decoded->number);
    }
    EXPECT_EQ(numbers, (QStringList{"13900000001", "13900000002"}));
    QList<SmsLogEntry> rows;
    QString error;
    ASSERT_TRUE(SmsLogStore::list(db.dm().ADOCon(), "P1", &rows, &error));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].mobile, "13900000002");
    EXPECT_EQ(rows[1].result, "成功");
}

// The simulator refuses the first submission only, so the first row shows the refusal and the
// second succeeds, giving one success and one failure.
TEST_F(SmsServiceFormTest, ARefusedNumberIsShownInItsRow) {
    SimulatedModem modem({"--fail", "CMGS:error:1"});
    setenv("SMSMODEM_DEVICE", modem.device().c_str(), 1);
    TFormSmsService form(nullptr, "P1");
    form.btnSendClick();
    form.waitForSend();
    EXPECT_EQ(column(form.tblSend, 2), (QStringList{"失败：短信猫拒绝发送", "成功"}));
    EXPECT_EQ(form.lblinfo->text(), "短信发送完成！成功1条，失败1条。");
}

// Through the phones: each phone that connects takes the next expert's
// number with the notice, the table shows who has been handed over, and the
// server stops once every number is gone.
TEST_F(SmsServiceFormTest, WithPhonesTheNumbersAreHandedOutInTableOrder) {
    // With APP the form serves numbers instead of using a modem; port 0 must be set before the
    // send so the server takes a free port, which relayListeningPort then reports.
    ConfigIni::writeString("COMSET", "SMSType", "APP");
    TFormSmsService form(nullptr, "P1");
    form.setRelayPort(0);
    form.btnSendClick();
    ASSERT_TRUE(form.sending()) << form.lblinfo->text().toStdString();
    EXPECT_TRUE(form.btnStop->isEnabled());

    // Each fetch plays one phone; processEvents lets the form mark the taken number in its table
    // before the column is read.
    const RelayClient::Reply first = RelayClient::fetch(form.relayListeningPort());
    ASSERT_TRUE(first.isJson) << first.raw.toStdString();
    EXPECT_EQ(first.tel, "13900000001");
    EXPECT_EQ(first.msg, form.mmoText->toPlainText());
    QCoreApplication::processEvents();
    EXPECT_EQ(column(form.tblSend, 2), (QStringList{"已交给手机发送", "待发送"}));

    const quint16 port = form.relayListeningPort();
    EXPECT_EQ(RelayClient::fetch(port).tel, "13900000002");
    QCoreApplication::processEvents();
    // After the last number is taken the server stops by itself, and each handed number is logged
    // with the APP way.
    EXPECT_EQ(column(form.tblSend, 2), (QStringList{"已交给手机发送", "已交给手机发送"}));
    EXPECT_FALSE(form.sending());
    EXPECT_EQ(form.lblinfo->text(), "全部号码已交给手机发送！共2条。");

    QList<SmsLogEntry> rows;
    QString error;
    ASSERT_TRUE(SmsLogStore::list(db.dm().ADOCon(), "P1", &rows, &error));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mobile, "13900000001");
    EXPECT_EQ(rows[0].way, "APP");
}

// Stopping after one hand-out leaves the second row waiting, counts one handed and one left, and
// enables Send again.
TEST_F(SmsServiceFormTest, StoppingThePhonesLeavesTheRestWaiting) {
    ConfigIni::writeString("COMSET", "SMSType", "APP");
    TFormSmsService form(nullptr, "P1");
    form.setRelayPort(0);
    form.btnSendClick();
    ASSERT_TRUE(form.sending());
    EXPECT_EQ(RelayClient::fetch(form.relayListeningPort()).tel, "13900000001");
    QCoreApplication::processEvents();
    form.btnStopClick();
    EXPECT_FALSE(form.sending());
    EXPECT_EQ(column(form.tblSend, 2), (QStringList{"已交给手机发送", "待发送"}));
    EXPECT_EQ(form.lblinfo->text(), "短信服务器已停止！已交给手机1条，未取走1条。");
    EXPECT_TRUE(form.btnSend->isEnabled());
}

// One refused send: the project number, the configured way, whether the simulator's device or a
// path that does not exist is used, and the expected status line.
struct RefusalCase {
    const char* name;
    const char* billID;
    const char* smsType;
    bool modem;
    const char* status;
};

class SmsServiceRefusal : public SmsServiceFormTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

// The simulator fails on CGMI, so neither device connects; an unknown project is refused before
// any modem is tried, and no PDU is received in any case.
TEST_P(SmsServiceRefusal, NothingIsSent) {
    SimulatedModem modem({"--fail", "CGMI:error"});
    if (GetParam().modem)
        setenv("SMSMODEM_DEVICE", modem.device().c_str(), 1);
    else
        setenv("SMSMODEM_DEVICE", "/nonexistent/ttyUSB9", 1);
    ConfigIni::writeString("COMSET", "SMSType", GetParam().smsType);
    TFormSmsService form(nullptr, GetParam().billID);
    form.btnSendClick();
    EXPECT_FALSE(form.sending());
    EXPECT_EQ(form.lblinfo->text(), QString::fromUtf8(GetParam().status));
    EXPECT_TRUE(modem.pdus().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmsServiceRefusal,
    ::testing::Values(RefusalCase{"UnknownProject", "P9", "GSM", true, "没有找到项目P9"},
                      RefusalCase{"NoModem", "P1", "GSM", true, "短信猫连接失败，请检查硬件或端口"},
                      RefusalCase{"NoDevice", "P1", "GSM", false,
                                  "短信猫连接失败，请检查硬件或端口"}),
    [](const auto& info) { return std::string(info.param.name); });

// A project with no expert rows is reported as soon as the form is built, and Send stays disabled.
TEST_F(SmsServiceFormTest, AProjectWithoutExpertsToMessageSaysSo) {
    ASSERT_TRUE(db.exec("INSERT INTO project (BillID, ProJectName) VALUES ('P2', '空项目')"));
    TFormSmsService form(nullptr, "P2");
    EXPECT_EQ(form.lblinfo->text(), "该项目没有需要短信通知的专家");
    EXPECT_FALSE(form.btnSend->isEnabled());
}

// The link names a server that cannot be reached, so open notes the failure in which, falls back
// to the configured SQLite file, and P1's notice still loads from it.
TEST_F(SmsServiceFormTest, ALinkThatDoesNotOpenGivesWayToTheProgramsDatabase) {
    db.home().write("sms.udl", "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                               "Provider=PostgreSQL;Data Source=127.0.0.1,1;Initial "
                               "Catalog=smsservice;User ID=nobody\r\n");
    db.handOver();
    QString which, error;
    ASSERT_TRUE(SmsServiceDatabase::open(db.dm(), &which, &error)) << error.toStdString();
    EXPECT_TRUE(which.contains("sms.udl 无法连接")) << which.toStdString();
    EXPECT_TRUE(which.endsWith("db.sqlite")) << which.toStdString();
    ProjectSmsNotice notice;
    ASSERT_TRUE(notice.load(db.dm().ADOCon(), "P1", &error)) << error.toStdString();
    EXPECT_TRUE(notice.found);
}

} // namespace
