// One notification call over SIP, end to end: the call engine in tone mode on
// the software card whose line is a SIP call placed by the card's own SIP
// agent, in real time, to a far end on 127.0.0.1 that answers and presses
// "1" about four seconds later: baresip in band in its audio, sipp as an
// RFC 4733 telephone event. A failure prints the far end's log with every
// SIP message, the card's log of the call, and the engine's log, and keeps
// the recording.
#include "../../workbook/tests/QStringPrinter.h"
#include "BaresipPeer.h"
#include "NotifyTest.h"
#include "SipPeer.h"

#include <carddriver/AlawSample.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace {

using sipcard::test::BaresipPeer;
using sipcard::test::SipPeer;

const QString kExpert = QStringLiteral("00000001");

// The far end as the test needs it, whichever program plays it.
class FarEnd {
public:
    virtual ~FarEnd() = default;
    // "127.0.0.1:<port>", the card's proxy.
    virtual std::string address() const = 0;
    virtual std::string log() const = 0;
    // Waits for the far end to see the call over; false when it saw the
    // call go otherwise than it should.
    virtual bool callEnded() = 0;
};

class BaresipFarEnd : public FarEnd {
public:
    explicit BaresipFarEnd(const std::string& number) : peer_({.number = number}) {}
    std::string address() const override { return peer_.address(); }
    std::string log() const override { return "baresip:\n" + peer_.log(); }
    // baresip answers the BYE and says so; it goes on to wait for calls.
    bool callEnded() override {
        for (int waited = 0; waited < 10000; waited += 100) {
            if (peer_.log().find("terminated") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    BaresipPeer peer_;
};

class SippFarEnd : public FarEnd {
public:
    SippFarEnd() : peer_({.scenario = "answer-keys.xml", .variables = {{"ring_ms", "500"}}}) {}
    std::string address() const override { return peer_.address(); }
    std::string log() const override {
        return "sipp " + peer_.commandLine() + ":\n" + peer_.errorLog() + peer_.messageLog();
    }
    // sipp ends with 0 once its one call went as the scenario says.
    bool callEnded() override { return peer_.waitForExit(10000) == 0; }

private:
    SipPeer peer_;
};

struct FarEndCase {
    const char* name;
    std::function<std::unique_ptr<FarEnd>(const std::string& number)> start;
};

void PrintTo(const FarEndCase& c, std::ostream* os) {
    *os << c.name;
}

const FarEndCase kFarEnds[] = {
    {"BaresipKeyInBand",
     [](const std::string& number) { return std::make_unique<BaresipFarEnd>(number); }},
    {"SippKeyAsTelephoneEvent", [](const std::string&) { return std::make_unique<SippFarEnd>(); }},
};

// The card's time stamps in calls.log: "2026-12-20T09:30:00.123Z".
QDateTime logTime(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// Milliseconds from seizure to answer of the call recorded in `file`, from
// the card's calls.log; -1 when the call was not answered.
qint64 answerMsOf(const QString& callsLog, const QString& file) {
    static const QRegularExpression line(
        QStringLiteral("seize=(\\S+) answer=(\\S+) .* file=(\\S+)"));
    for (const QString& text : callsLog.split('\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch() && m.captured(3) == file && m.captured(2) != "-")
            return logTime(m.captured(1)).msecsTo(logTime(m.captured(2)));
    }
    return -1;
}

// The samples the callee heard (left channel) of a two-channel A-law
// recording, from `fromMs` on.
QList<int> heardFrom(const QString& wavFile, qint64 fromMs) {
    QFile f(wavFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const qsizetype data = bytes.indexOf("data");
    if (data < 0)
        return {};
    QList<int> heard;
    for (qsizetype at = data + 8 + fromMs * 8 * 2; at + 1 < bytes.size(); at += 2)
        heard << carddriver::AlawSample::decode(static_cast<uint8_t>(bytes[at]));
    return heard;
}

double rms(const QList<int>& samples) {
    double sum = 0;
    for (int s : samples)
        sum += double(s) * s;
    return samples.isEmpty() ? 0 : std::sqrt(sum / samples.size());
}

class NotifySip : public NotifyOn<std::tuple<DbEngine, FarEndCase>> {
protected:
    void TearDown() override {
        if (HasFailure() && far_)
            ADD_FAILURE() << far_->log();
        NotifyOn::TearDown();
        far_.reset();
    }

    std::unique_ptr<FarEnd> far_;
};

TEST_P(NotifySip, TheCalleeHearsTheMessageAndAgreesWithKeyOne) {
    const FarEndCase& farEnd = std::get<1>(GetParam());
    try {
        far_ = farEnd.start(mobile(kExpert).toStdString());
    } catch (const std::runtime_error& e) {
        FAIL() << e.what();
    }
    experts({kExpert});
    settings({});
    card_ = std::make_unique<SoftCardHome>(1, QString());
    card_->putOnSip(QString::fromStdString(far_->address()), 1, 1500);

    CardNotification::Options options;
    // One call takes some 15 s; a line that never ends the call must not
    // hold the test.
    options.limitMs = 120 * 1000;
    ASSERT_TRUE(run(options));
    // The card hung up and the far end took the BYE.
    EXPECT_TRUE(far_->callEnded());

    EXPECT_EQ(stateOf(kExpert), kAgreed);
    const QList<CallLogEntry> calls = callsTo(kExpert);
    ASSERT_EQ(calls.size(), 1);
    const CallLogEntry& call = calls.first();
    EXPECT_EQ(call.toneResult, "20");
    EXPECT_EQ(call.keyPressed, "1");
    EXPECT_EQ(call.stateWritten, kAgreed);
    // The far end's own words: sipp says "200 OK", baresip "200 Answering".
    EXPECT_TRUE(call.sipResponse.startsWith("200 ")) << call.sipResponse.toStdString();
    ASSERT_TRUE(QFileInfo::exists(call.recording)) << call.recording.toStdString();

    // The engine spoke once the callee answered: the message before the key
    // and the closing words after it.
    const qint64 answerMs = answerMsOf(card_->callsLog(), call.recording);
    ASSERT_GT(answerMs, 0);
    const QList<int> heard = heardFrom(call.recording, answerMs);
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_GT(rms(heard), 1000.0);
}

INSTANTIATE_TEST_SUITE_P(FarEnds, NotifySip,
                         ::testing::Combine(::testing::Values(DbEngine::Sqlite),
                                            ::testing::ValuesIn(kFarEnds)),
                         [](const auto& info) {
                             return engineLabel(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

class NotifySipClock : public NotifyOn<DbEngine> {};

// SIP lines run in real time: a run on the virtual clock is refused before
// any line is seized, and nobody's state changes.
TEST_P(NotifySipClock, VirtualClockIsRefused) {
    experts({kExpert});
    settings({});
    card_ = std::make_unique<SoftCardHome>(1, QString());
    card_->putOnSip(QStringLiteral("127.0.0.1:5060"), 1, 1500);
    CardNotification::Options options;
    options.virtualClock = true;
    QString refusal;
    EXPECT_FALSE(run(options, false, &refusal));
    EXPECT_TRUE(refusal.contains(QStringLiteral("--virtual-clock"))) << refusal.toStdString();
    EXPECT_TRUE(callsTo(kExpert).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, NotifySipClock, ::testing::Values(DbEngine::Sqlite),
                         [](const auto& info) { return engineLabel(info.param); });

} // namespace
