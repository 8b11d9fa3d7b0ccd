/*
 * Tests the phone relay window on each database engine: its opening layout, its refusal to start
 * without numbers or text, handing numbers to a relay client while the list and log follow,
 * stopping on close, a taken port and a missing message log table. Numbers reach clients from a
 * serving thread, whose news gets to the window only through queued calls, so eventually pumps the
 * event loop until a condition holds. open builds each form on a port the system chooses, with the
 * given numbers and text.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmSMSSocket.h"
#include "RelayClient.h"
#include "ScriptedPrompt.h"
#include "SmsLogStore.h"
#include "SmsRelayTexts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <functional>

namespace {

// Runs the event loop until the condition holds (the serving thread's news
// reaches the window through queued calls).
bool eventually(const std::function<bool()>& condition) {
    // Ten seconds in all, events processed in slices of at most 20 ms; a timeout returns false so
    // the assertion fails instead of hanging.
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class SmsSocketFormTest : public EngineTest {
protected:
    // Port 0 is set before any start, so the server never competes for its fixed port with other
    // runs.
    std::unique_ptr<TFormSMSSocket> open(const QStringList& numbers, const QString& text) {
        auto form = std::make_unique<TFormSMSSocket>(nullptr, numbers);
        form->setPort(0);
        form->mmoSms->setPlainText(text);
        return form;
    }
    ScriptedPrompt prompt;
};

// The address label must carry something after its prefix, and the window opens on the log page
// with the numbers one per line.
TEST_P(SmsSocketFormTest, OpensOnTheLogWithTheAddressAndTheFixedNotes) {
    TFormSMSSocket form(nullptr, {"13800000001", "13800000002"});
    EXPECT_EQ(form.windowTitle(), "短信服务器");
    EXPECT_TRUE(form.lblIP->text().startsWith("服务器地址：")) << form.lblIP->text().toStdString();
    EXPECT_GT(form.lblIP->text().size(), QString("服务器地址：").size());
    EXPECT_FALSE(form.imgCode->pixmap().isNull());
    EXPECT_EQ(form.lblScan->text(), "android手机扫一扫，下载APP发送短信");
    QStringList pages;
    for (int i = 0; i < form.pgcMain->count(); ++i)
        pages << form.pgcMain->tabText(i);
    EXPECT_EQ(pages, (QStringList{"待发送清单", "短信内容", "日志", "说明"}));
    EXPECT_EQ(form.pgcMain->tabText(form.pgcMain->currentIndex()), "日志");
    EXPECT_EQ(form.lblLogNote->text(), "日志每满一万条，将自动清空并保存到当前目录");
    EXPECT_EQ(form.mmoHelp->toPlainText().split('\n'), TFormSMSSocket::kHelpLines);
    EXPECT_TRUE(form.mmoHelp->isReadOnly());
    EXPECT_EQ(form.mmoTel->toPlainText(), "13800000001\n13800000002");
    EXPECT_TRUE(form.btnStart->isEnabled());
    EXPECT_FALSE(form.btnStop->isEnabled());
}

// The start refuses without numbers or without a text and the server stays
// stopped.
TEST_P(SmsSocketFormTest, StartNeedsNumbersAndAText) {
    // The prompt's record is cleared for each case, so each expects exactly its own message; a
    // list of only blank lines counts as no numbers.
    struct Case {
        const char* name;
        QStringList numbers;
        QString text;
        QString message;
    };
    const QList<Case> cases{
        {"no numbers", {}, "开标通知", "没有短信号码"},
        {"blank lines only", {"", "  "}, "开标通知", "没有短信号码"},
        {"no text", {"13800000001"}, "", "没有短信内容"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.shown.clear();
        auto form = open(c.numbers, c.text);
        form->btnStart->click();
        EXPECT_EQ(prompt.texts(), QStringList{c.message});
        EXPECT_FALSE(form->serving());
        EXPECT_TRUE(form->mmoLog->toPlainText().isEmpty());
    }
}

TEST_P(SmsSocketFormTest, ServesWhileStartedAndTheListShowsTheNumbersLeft) {
    auto form = open({"13800000001", "13800000002", "13800000003"}, "请准时参加\n地点：三楼");
    form->btnStart->click();
    ASSERT_TRUE(form->serving()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(prompt.texts(), QStringList{"成功启动"});
    // The listen timer is run directly rather than waited for.
    form->tmrListenTimer();
    EXPECT_FALSE(form->btnStart->isEnabled());
    EXPECT_TRUE(form->btnStop->isEnabled());
    EXPECT_TRUE(form->mmoTel->isReadOnly());
    EXPECT_TRUE(form->mmoSms->isReadOnly());

    // The first client gets the last number, 13800000003, and the list keeps the first two.
    const RelayClient::Reply reply = RelayClient::fetch(form->listeningPort());
    EXPECT_EQ(reply.tel, "13800000003");
    EXPECT_EQ(reply.msg, "请准时参加\n地点：三楼");
    EXPECT_TRUE(eventually([&] {
        return form->mmoTel->toPlainText() == "13800000001\n13800000002";
    })) << form->mmoTel->toPlainText().toStdString();
    // Two log lines: the count of numbers on starting, then the hand-out.
    EXPECT_TRUE(eventually([&] { return form->mmoLog->blockCount() == 2; }));
    const QStringList log = form->mmoLog->toPlainText().split('\n');
    EXPECT_TRUE(log.value(0).endsWith(":条数：3")) << log.value(0).toStdString();
    EXPECT_TRUE(log.value(1).endsWith(":客户端取走号码13800000003并发送短信"))
        << log.value(1).toStdString();

    form->btnStop->click();
    EXPECT_FALSE(form->serving());
    EXPECT_TRUE(form->btnStart->isEnabled());
    EXPECT_FALSE(form->btnStop->isEnabled());
    EXPECT_FALSE(form->mmoTel->isReadOnly());
    // Stopping wrote the record of the number handed out.
    QList<SmsLogEntry> rows;
    QString error;
    ASSERT_TRUE(SmsLogStore::list(SysDM->ADOCon(), "", &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mobile, "13800000003");
    EXPECT_EQ(rows[0].way, SmsLogEntry::kWayApp);

    // Started again, it goes on with the numbers left.
    form->btnStart->click();
    ASSERT_TRUE(form->serving());
    // Restarted, the server goes on from the end of the remaining list, so the next client gets
    // 13800000002.
    EXPECT_EQ(RelayClient::fetch(form->listeningPort()).tel, "13800000002");
}

TEST_P(SmsSocketFormTest, ClosingTheWindowStopsTheServer) {
    auto form = open({"13800000001"}, "x");
    form->show();
    form->btnStart->click();
    ASSERT_TRUE(form->serving());
    const quint16 port = form->listeningPort();
    form->close();
    EXPECT_FALSE(form->serving());
    // Closing stops the server, so a fetch on its old port fails within 2000 ms.
    EXPECT_FALSE(RelayClient::fetch(port, 2000).ok);
}

// Another server already holds the port on every address, so the start fails with exactly one
// prompt, which begins with the start-failure text.
TEST_P(SmsSocketFormTest, APortInUseIsToldAndTheServerStaysStopped) {
    auto form = open({"13800000001"}, "x");
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    form->setPort(other.serverPort());
    form->btnStart->click();
    EXPECT_FALSE(form->serving());
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.last().startsWith(SmsRelayTexts::kStartFailed));
}

// Without the SmsLog table the start refuses with its missing-table message, and nothing is
// served.
TEST_P(SmsSocketFormTest, NothingIsHandedOutWithoutTheMessageRecord) {
    ASSERT_TRUE(QSqlQuery(SysDM->ADOCon()).exec("DROP TABLE SmsLog"));
    auto form = open({"13800000001"}, "x");
    form->btnStart->click();
    EXPECT_FALSE(form->serving());
    EXPECT_EQ(prompt.texts(), QStringList{SmsLogStore::kMissingTable});
}

PANELPICK_ON_EVERY_ENGINE(SmsSocketFormTest);

} // namespace
