/*
 * Exercises the relay that hands SMS numbers to phones over TCP. SmsRelayServer serves numbers
 * from an SmsRelayQueue on a loopback socket: each connection receives one GBK JSON object with
 * tel and msg, and the server then closes it. The queue logs each take through RelayLog. The clock
 * is fixed through Services so log lines and saved file names are predictable. Separate tests
 * cover SmsRelayReply's encoding, number list parsing, RelayLog saving itself to a file when full,
 * and the layout of the QR code image.
 */
#include "Clock.h"
#include "GbkCodec.h"
#include "RelayClient.h"
#include "RelayLog.h"
#include "RelayQrCode.h"
#include "Services.h"
#include "SmsRelayQueue.h"
#include "SmsRelayReply.h"
#include "SmsRelayServer.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A Clock that returns whatever time it holds; tests move time on by changing at.
class FixedClock : public Clock {
public:
    QDateTime now() const override { return at; }
    QDateTime at = QDateTime(QDate(2026, 5, 1), QTime(8, 30, 5));
};

// The relay over a real loopback socket, with the clock stood still.
class RelayTest : public ::testing::Test {
protected:
    void SetUp() override { Services::setClock(&clock); }
    // The server is stopped and the clock unset after each test, so no listener or fixed clock
    // leaks into the next.
    void TearDown() override {
        server.stop();
        Services::setClock(nullptr);
    }
    // Loads the queue before listening, so the first connection already finds numbers. Port 0 lets
    // the system choose a free port, which server.port() then reports.
    quint16 startWith(const QStringList& numbers, const QString& text) {
        queue.reset(numbers, text);
        QString error;
        EXPECT_TRUE(server.start(0, &error)) << error.toStdString();
        return server.port();
    }

    TempHome home;
    FixedClock clock;
    RelayLog log;
    SmsRelayQueue queue{&log};
    SmsRelayServer server{&queue};
};

TEST_F(RelayTest, NumbersGoOutLastLineFirstAndThenTheEmptyObject) {
    const quint16 port = startWith({"13800000001", "13800000002", "13800000003"}, "开标通知");
    QStringList tels;
    for (int i = 0; i < 3; ++i) {
        const RelayClient::Reply r = RelayClient::fetch(port);
        ASSERT_TRUE(r.ok && r.isJson) << r.raw.toStdString();
        EXPECT_EQ(r.msg, "开标通知");
        tels << r.tel;
    }
    EXPECT_EQ(tels, (QStringList{"13800000003", "13800000002", "13800000001"}));
    // Once the list is empty a connection still succeeds, and it gets an object with both fields
    // empty.
    const RelayClient::Reply fourth = RelayClient::fetch(port);
    EXPECT_TRUE(fourth.ok);
    EXPECT_EQ(fourth.raw, QByteArray(R"({"tel":"","msg":""})"));
    EXPECT_TRUE(queue.numbers().isEmpty());
    EXPECT_EQ(log.lines(),
              (QStringList{"2026-05-01 08:30:05:客户端取走号码13800000003并发送短信",
                           "2026-05-01 08:30:05:客户端取走号码13800000002并发送短信",
                           "2026-05-01 08:30:05:客户端取走号码13800000001并发送短信"}));
}

// 64 phones each fetch 21 times against 1280 numbers, 1344 fetches in all. Each number must arrive
// exactly once, and the 64 fetches left over get the empty object.
TEST_F(RelayTest, SixtyFourPhonesAtOnceEachNumberOnce) {
    constexpr int kPhones = 64;
    constexpr int kEach = 20;
    QStringList numbers;
    for (int i = 0; i < kPhones * kEach; ++i)
        numbers << QStringLiteral("139%1").arg(i, 8, 10, QChar('0'));
    const quint16 port = startWith(numbers, "请准时参加");
    std::vector<std::vector<RelayClient::Reply>> got(kPhones);
    std::vector<std::thread> phones;
    for (int p = 0; p < kPhones; ++p)
        phones.emplace_back([&got, p, port] {
            // One more fetch than there are numbers for this phone: with every
            // phone doing so the list runs dry and the last ones get the
            // empty object.
            for (int i = 0; i <= kEach; ++i)
                got[p].push_back(RelayClient::fetch(port));
        });
    for (auto& t : phones)
        t.join();
    QSet<QString> seen;
    int empty = 0;
    for (const auto& replies : got)
        for (const RelayClient::Reply& r : replies) {
            ASSERT_TRUE(r.ok && r.isJson) << r.raw.toStdString();
            if (r.tel.isEmpty()) {
                ++empty;
                EXPECT_TRUE(r.msg.isEmpty());
                continue;
            }
            EXPECT_EQ(r.msg, "请准时参加");
            EXPECT_FALSE(seen.contains(r.tel)) << "handed out twice: " << r.tel.toStdString();
            seen.insert(r.tel);
        }
    EXPECT_EQ(seen, QSet<QString>(numbers.begin(), numbers.end()));
    EXPECT_EQ(empty, kPhones);
    // The log tells the numbers in the order they left the list.
    QStringList expected;
    for (qsizetype i = numbers.size() - 1; i >= 0; --i)
        expected << "2026-05-01 08:30:05:" + SmsRelayQueue::takenText(numbers[i]);
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(RelayTest, StopsListeningAndCanStartAgain) {
    const quint16 port = startWith({"13800000001", "13800000002"}, "x");
    EXPECT_TRUE(server.isActive());
    server.stop();
    EXPECT_FALSE(server.isActive());
    // After stop, the port refuses connections and the queue keeps both numbers.
    EXPECT_FALSE(RelayClient::fetch(port, 2000).ok);
    EXPECT_EQ(queue.count(), 2);
    QString error;
    ASSERT_TRUE(server.start(0, &error)) << error.toStdString();
    // Starting again serves the list where it was left off, from its last line.
    EXPECT_EQ(RelayClient::fetch(server.port()).tel, "13800000002");
}

TEST_F(RelayTest, APortInUseLeavesTheServerStopped) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    QString error;
    // Listening on a port another server holds fails with a message and leaves this server
    // inactive.
    EXPECT_FALSE(server.start(other.serverPort(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(server.isActive());
}

struct ReplyCase {
    const char* name;
    QString number;
    QString text;
};

class RelayReplyTest : public ::testing::TestWithParam<ReplyCase> {};

// Whatever the text holds, a JSON reader gets back exactly the number and
// the text, and the object starts with tel as the phones expect.
TEST_P(RelayReplyTest, ReadsBackAsJson) {
    // Every case must read back exactly. Quotes, backslashes, line breaks and control characters
    // must therefore be escaped, and characters GBK cannot hold must still decode to themselves.
    const QByteArray raw = SmsRelayReply::compose(GetParam().number, GetParam().text);
    EXPECT_TRUE(raw.startsWith("{\"tel\":\"")) << raw.toStdString();
    EXPECT_FALSE(raw.endsWith('\n'));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(GbkCodec::toUnicode(raw).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << ": " << raw.toStdString();
    EXPECT_EQ(doc.object().value("tel").toString(), GetParam().number);
    EXPECT_EQ(doc.object().value("msg").toString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RelayReplyTest,
    ::testing::Values(ReplyCase{"TwoLines", "13800000001", "尊敬的专家：\n请于明日九时到场"},
                      ReplyCase{"WindowsLineBreak", "13800000001", "第一行\r\n第二行"},
                      ReplyCase{"QuotesAndBackslash", "13800000001", R"(会议室"A\B"，路径C:\temp)"},
                      ReplyCase{"ControlCharacters", "13800000001",
                                QString("tab\there\x01\x1f end")},
                      ReplyCase{"NotInGbk", "13800000001", QString::fromUtf8("请回复👍或✅ 한국")},
                      ReplyCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RelayReply, ChineseTravelsAsGbkBytes) {
    const QByteArray raw = SmsRelayReply::compose("13800000001", "评标");
    // Characters GBK can hold go out as raw GBK bytes rather than JSON escapes, and the object is
    // exactly tel then msg, with no spaces.
    EXPECT_EQ(raw, QByteArray("{\"tel\":\"13800000001\",\"msg\":\"") + "\xC6\xC0\xB1\xEA" + "\"}");
}

TEST(RelayNumbers, ListLinesBecomeNumbers) {
    // Each line is trimmed, and blank lines, including those holding only spaces or a CR, are
    // dropped.
    EXPECT_EQ(SmsRelayQueue::numberLines(" 13800000001\r\n\n13800000002 \n\n"),
              (QStringList{"13800000001", "13800000002"}));
    EXPECT_TRUE(SmsRelayQueue::numberLines("\n \r\n").isEmpty());
}

class RelayLogTest : public ::testing::Test {
protected:
    void SetUp() override { Services::setClock(&clock); }
    void TearDown() override { Services::setClock(nullptr); }
    // Adds lines numbered from 1, so the nth line added reads 第n行 after its time stamp.
    void fill(int lines) {
        for (int i = 0; i < lines; ++i)
            log.add(QStringLiteral("第%1行").arg(i + 1));
    }
    FixedClock clock;
    RelayLog log;
};

TEST_F(RelayLogTest, AFullLogIsSavedToATimeStampedFileAndStartsAgain) {
    TempHome home;
    // One line past kLimit is still kept without saving; the save comes with the next add.
    fill(RelayLog::kLimit + 1);
    EXPECT_EQ(log.lines().size(), RelayLog::kLimit + 1);
    EXPECT_FALSE(QFile::exists(home.path("20260501083005.txt")));
    // Moving the clock on a minute shows that the file is named after the time of the add that
    // triggers the save, not after when the saved lines were written.
    clock.at = clock.at.addSecs(60);
    int clearedSignals = 0;
    QObject::connect(&log, &RelayLog::cleared, [&] { ++clearedSignals; });
    log.add("下一行");
    EXPECT_EQ(clearedSignals, 1);
    // After the save, the log holds only the save notice and the new line, both stamped with the
    // new time.
    EXPECT_EQ(log.lines(), (QStringList{"2026-05-01 08:31:05:日志已保存在当前目录",
                                        "2026-05-01 08:31:05:下一行"}));
    const QStringList saved =
        QString::fromUtf8(home.read("20260501083105.txt")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(saved.size(), RelayLog::kLimit + 1);
    EXPECT_EQ(saved.first(), "2026-05-01 08:30:05:第1行");
    EXPECT_EQ(saved.last(), "2026-05-01 08:30:05:第4001行");
}

TEST_F(RelayLogTest, ASecondSaveInTheSameSecondAddsToTheFile) {
    TempHome home;
    // The clock stays still, so both saves fall in the same second. The second save holds the
    // notice plus lines kLimit+2 through 2*kLimit+1, and it is appended to the first save's file
    // rather than replacing it.
    fill(2 * (RelayLog::kLimit + 1));
    const QStringList saved =
        QString::fromUtf8(home.read("20260501083005.txt")).split('\n', Qt::SkipEmptyParts);
    // The first save's lines, then the second's (which began with the notice).
    ASSERT_EQ(saved.size(), 2 * (RelayLog::kLimit + 1));
    EXPECT_EQ(saved[RelayLog::kLimit], "2026-05-01 08:30:05:第4001行");
    EXPECT_EQ(saved[RelayLog::kLimit + 1], "2026-05-01 08:30:05:日志已保存在当前目录");
}

TEST_F(RelayLogTest, AFailedSaveKeepsEveryLine) {
    TempHome home;
    // The home is a file's path: nothing can be written below it.
    home.write("blocked", "x");
    // With PANELPICK_HOME pointing at a file, the save cannot create its file and fails.
    qputenv("PANELPICK_HOME", home.path("blocked").toLocal8Bit());
    fill(RelayLog::kLimit + 2);
    const QStringList lines = log.lines();
    // kLimit + 2 lines plus one failure notice: nothing is discarded, and the notice comes just
    // before the line whose add tried the save.
    ASSERT_EQ(lines.size(), RelayLog::kLimit + 3);
    EXPECT_EQ(lines.first(), "2026-05-01 08:30:05:第1行");
    EXPECT_TRUE(lines[RelayLog::kLimit + 1].startsWith("2026-05-01 08:30:05:日志保存失败："))
        << lines[RelayLog::kLimit + 1].toStdString();
    EXPECT_EQ(lines.last(), "2026-05-01 08:30:05:第4002行");
}

TEST(RelayQrCode, ModulesWithAQuietZone) {
    constexpr int kModule = 3;
    const QImage image = RelayQrCode::render(RelayQrCode::text("192.168.1.20", 9999), kModule);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), image.height());
    // The image must divide exactly into modules. Without the quiet zone on both sides, the width
    // must be 17 + 4v; e.g. a 29-module symbol is version 3.
    const int modules = image.width() / kModule - 2 * RelayQrCode::kQuietZone;
    EXPECT_EQ(image.width() % kModule, 0);
    // A QR symbol of version v is 17 + 4v modules wide.
    EXPECT_EQ((modules - 17) % 4, 0);
    // Samples the centre pixel of module (mx, my), counted from the symbol's corner inside the
    // quiet zone.
    auto dark = [&](int mx, int my) {
        return qGray(image.pixel((mx + RelayQrCode::kQuietZone) * kModule + kModule / 2,
                                 (my + RelayQrCode::kQuietZone) * kModule + kModule / 2)) < 128;
    };
    // White all around the symbol.
    for (int x = 0; x < image.width(); ++x)
        for (int y : {0, RelayQrCode::kQuietZone * kModule - 1, image.height() - 1})
            ASSERT_EQ(qGray(image.pixel(x, y)), 255) << x << "," << y;
    // The finder pattern in the top-left corner: a dark ring, a light ring,
    // a dark 3x3 centre, and the light separator beyond.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(dark(i, 0) && dark(0, i) && dark(i, 6) && dark(6, i));
        EXPECT_FALSE(dark(i, 7) || dark(7, i));
    }
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(dark(i, 1) || dark(1, i) || dark(i, 5) || dark(5, i));
    EXPECT_TRUE(dark(2, 2) && dark(3, 3) && dark(4, 4));
}

} // namespace
