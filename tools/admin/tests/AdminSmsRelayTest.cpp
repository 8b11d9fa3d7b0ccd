/*
 * Tests panelpick-admin sms-relay on a database of each engine, once as a separate process it
 * talks to over a port and once in-process for command lines it must refuse. The served test
 * starts the binary found beside the test executable and reads its standard output until the start
 * line gives the port. It then fetches numbers with RelayClient, terminates the tool, and checks
 * both the printed log and the rows SmsLogStore lists. The test's own connection is handed over
 * before the process starts and taken back only after it has exited, so the two never hold the
 * database at once.
 */
#include "AdminRun.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "GbkCodec.h"
#include "RelayClient.h"
#include "SmsLogStore.h"
#include "SmsRelayTexts.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// panelpick-admin sms-relay on a database of each engine.
class AdminSmsRelay : public EngineTest {
protected:
    // Writes the bytes unchanged into the fixture's temporary folder and returns the path; a
    // failed open records a non-fatal failure and the path is still returned.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Holds each test's input files; QTemporaryDir deletes the folder with the fixture.
    QTemporaryDir files;
};

// The tool as the office runs it: serving until SIGTERM, then a clean exit
// with every number handed out in the message record.
TEST_P(AdminSmsRelay, ServesUntilTerminatedAndRecordsEveryNumber) {
    // Mixes LF and CR LF line ends, so both must be read as line breaks for three numbers to be
    // served.
    const QString numbers = file("numbers.txt", "13800000001\n13800000002\r\n13800000003\n");
    // A text saved by a Chinese Windows editor: GBK, CR LF.
    const QString text =
        file("text.txt", GbkCodec::fromUnicode("开标通知：\r\n请于\"九时\"到场\r\n"));
    // From here until the tool exits, only the child process has the database open.
    db->handOver();
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + "/panelpick-admin",
               {"sms-relay", "--numbers", numbers, "--text", text, "--port", "0"});
    ASSERT_TRUE(tool.waitForStarted());
    QString out;
    quint16 port = 0;
    // Port 0 lets the tool pick the port; the number it actually listens on is captured from this
    // start line.
    const QRegularExpression started(QStringLiteral("成功启动 .*端口：(\\d+)"));
    QDeadlineTimer deadline(30000);
    // Polls in 200 ms steps for at most 30 s and stops once the port is known or the process is
    // gone; output is accumulated because the start line may arrive split across reads.
    while (port == 0 && !deadline.hasExpired() && tool.state() == QProcess::Running) {
        tool.waitForReadyRead(200);
        out += QString::fromUtf8(tool.readAllStandardOutput());
        if (const auto m = started.match(out); m.hasMatch())
            port = static_cast<quint16>(m.captured(1).toUInt());
    }
    // A zero port means the tool ended or never printed its start line, so both of its streams are
    // shown.
    ASSERT_NE(port, 0) << out.toStdString() << tool.readAllStandardError().toStdString();

    QStringList tels;
    // Four fetches for three numbers: the fourth shows that an exhausted pool still answers with
    // valid JSON, only with an empty tel.
    for (int i = 0; i < 4; ++i) {
        const RelayClient::Reply r = RelayClient::fetch(port);
        ASSERT_TRUE(r.ok && r.isJson) << r.raw.toStdString();
        tels << r.tel;
        if (!r.tel.isEmpty()) {
            // The GBK, CR LF file reaches the client as Unicode with LF line ends and no trailing
            // line break.
            EXPECT_EQ(r.msg, "开标通知：\n请于\"九时\"到场");
        }
    }
    // Numbers are handed out from the last line of the file to the first.
    EXPECT_EQ(tels, (QStringList{"13800000003", "13800000002", "13800000001", ""}));

    // On Unix this sends SIGTERM, which the tool must turn into a normal exit with code 0.
    tool.terminate();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    out += QString::fromUtf8(tool.readAllStandardOutput());
    // Six lines: the count, the start line, one line per number in the order served, then the stop
    // line with none left.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << out.toStdString();
    EXPECT_TRUE(lines[0].endsWith(":条数：3")) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].endsWith(":客户端取走号码13800000003并发送短信"));
    EXPECT_TRUE(lines[4].endsWith(":客户端取走号码13800000001并发送短信"));
    EXPECT_EQ(lines[5], "已停止，剩余号码 0 个");

    // The tool has exited, so the test takes its connection back before reading the record.
    ASSERT_TRUE(db->reopen()) << db->error().toStdString();
    QList<SmsLogEntry> rows;
    QString error;
    // One row per number handed out, in the order served, each marked as sent by way of the app.
    ASSERT_TRUE(SmsLogStore::list(db->dm().ADOCon(), "", &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].mobile, "13800000003");
    EXPECT_EQ(rows[2].mobile, "13800000001");
    EXPECT_EQ(rows[2].way, SmsLogEntry::kWayApp);
}

// What keeps it from starting; none of these listens.
TEST_P(AdminSmsRelay, RefusesWhatItCannotServe) {
    const QString numbers = file("numbers.txt", "13800000001\n");
    const QString blank = file("blank.txt", "\n  \n");
    const QString text = file("text.txt", "开标通知\n");
    // Each case gives the expected exit code and a piece of text that standard error must contain.
    struct Case {
        const char* name;
        QStringList args;
        int rc;
        QString err;
    };
    const QString usage = QStringLiteral("usage: panelpick-admin sms-relay");
    // Exit code 2 with the usage text for a command line that does not parse; 1 for one that
    // parses but whose files are missing or hold only blank lines.
    const QList<Case> cases{
        {"no text file", {"--numbers", numbers}, 2, usage},
        {"stray argument", {"--numbers", numbers, "--text", text, "x"}, 2, usage},
        {"port not a number", {"--numbers", numbers, "--text", text, "--port", "x"}, 2, usage},
        {"port too large", {"--numbers", numbers, "--text", text, "--port", "70000"}, 2, usage},
        {"missing file", {"--numbers", files.filePath("none.txt"), "--text", text}, 1, "none.txt"},
        {"no numbers", {"--numbers", blank, "--text", text}, 1, SmsRelayTexts::kNoNumbers},
        {"no text", {"--numbers", numbers, "--text", blank}, 1, SmsRelayTexts::kNoText},
    };
    QString out, err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // runAdminOn clears out and err every time, so err holds only this case's message.
        EXPECT_EQ(runAdminOn(*db, QStringList{"sms-relay"} + c.args, &out, &err), c.rc);
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    }
}

PANELPICK_ON_EVERY_ENGINE(AdminSmsRelay);

} // namespace
