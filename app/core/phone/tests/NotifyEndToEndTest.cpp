// The notification without its window, end to end: the call engine on the
// software card through the real liblinecard, libtonecheck and libsayline,
// the card's clock virtual, the simulated exchange answering as each expert
// of a small project would. A failure prints the exchange's log of the calls
// and keeps their recordings.
#include "../../workbook/tests/QStringPrinter.h"
#include "NotifyTest.h"

#include <QFileInfo>
#include <QSet>
#include <memory>

namespace {

// The experts' answers by the last digit of their numbers (139 and eight
// digits); every number not listed agrees.
const QString kScenario =
    QStringLiteral("defaults pdd 1500 greeting 1200\n"
                   "13900000001 answer 3000 key 1@speech3000 hangup 60000\n"
                   "13900000002 answer 3000 key 2@speech3000 hangup 60000\n"
                   "13900000003 answer 3000 key 9@speech3000 key 1@speech9000 hangup 60000\n"
                   "13900000004 busy then answer 3000 key 1@speech3000 hangup 60000\n"
                   "13900000005 noanswer\n"
                   "13900000006 answer 3000 hangup 4000\n"
                   "13900000007 answer 3000 key 5@speech3000 key 1@speech8000 hangup 60000\n"
                   "* answer 3000 key 1@speech3000 hangup 60000\n");

struct Callee {
    const char* id;
    const char* toneState;
    const char* polarityState;
    const char* keys; // of the call that wrote the state
};
const Callee kCallees[] = {
    {"00000001", "同意参加评标", "同意参加评标", "1"},
    {"00000002", "没时间", "不能参加", "2"},
    {"00000003", "同意参加评标", "同意参加评标", "9,1"},
    {"00000004", "同意参加评标", "同意参加评标", "1"},
    {"00000005", "联系不上", "无人接听", ""},
    {"00000006", "联系不上", "不能参加", ""},
    {"00000007", "同意参加评标", "同意参加评标", "5,1"},
};

// The project's calls on a software card of simulated lines answering as
// kScenario says, on the virtual clock.
template <class Param> class NotifyOnScenario : public NotifyOn<Param> {
protected:
    // Calls the project's experts on a card of `channels` lines until nobody
    // is left to call.
    bool notify(int channels, CardNotification::Options options = {}, bool pending = false) {
        this->card_ = std::make_unique<SoftCardHome>(channels, kScenario);
        options.virtualClock = true;
        if (options.limitMs == 0)
            options.limitMs = 30 * 60 * 1000;
        return this->run(options, pending);
    }
};

// ---- Every outcome in each mode; tone mode on one line and on eight ----

struct ModeCase {
    const char* name;
    bool polarity;
    int channels;
};
const ModeCase kModes[] = {
    {"ToneOneLine", false, 1},
    {"ToneEightLines", false, 8},
    {"PolarityEightLines", true, 8},
};

class NotifyModes : public NotifyOnScenario<std::tuple<DbEngine, ModeCase>> {};

TEST_P(NotifyModes, EveryExpertEndsWithTheStateOfHisAnswer) {
    const ModeCase mode = std::get<1>(GetParam());
    QStringList ids;
    for (const Callee& c : kCallees)
        ids << c.id;
    experts(ids);
    settings({.polarity = mode.polarity, .allLines = mode.channels > 1});
    ASSERT_TRUE(notify(mode.channels));
    EXPECT_TRUE(host_->queue().isEmpty());
    for (const Callee& c : kCallees) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(stateOf(c.id), mode.polarity ? c.polarityState : c.toneState);
        const QList<CallLogEntry> calls = callsTo(c.id);
        ASSERT_FALSE(calls.isEmpty());
        // One call wrote the state, the last one; those before gave way.
        EXPECT_EQ(calls.last().stateWritten, stateOf(c.id));
        for (qsizetype i = 0; i + 1 < calls.size(); ++i)
            EXPECT_EQ(calls[i].stateWritten, "");
        // Every attempt names its own recording, written once the line hung up.
        QSet<QString> files;
        for (const CallLogEntry& call : calls) {
            EXPECT_TRUE(QFileInfo::exists(call.recording)) << call.recording.toStdString();
            EXPECT_TRUE(call.recording.endsWith(mobile(c.id) + ".wav"))
                << call.recording.toStdString();
            files.insert(call.recording);
        }
        EXPECT_EQ(files.size(), calls.size());
        if (QString(c.keys).isEmpty())
            continue;
        EXPECT_EQ(calls.last().keyPressed, c.keys);
        EXPECT_EQ(calls.last().toneResult, mode.polarity ? CallLogEntry::kPolarity : "20");
        EXPECT_LT(calls.last().startedAt, calls.last().endedAt);
    }
    // Busy on the first call, answered on the next.
    EXPECT_EQ(callsTo("00000004").size(), 2);
    if (!mode.polarity) {
        // CallCount 3 with dialcount 1 after the draw: three dials, then given up.
        EXPECT_EQ(callsTo("00000005").size(), 3);
        EXPECT_EQ(callsTo("00000006").size(), 3);
        EXPECT_TRUE(log_.contains(CallAnswerRecorder::kAutoOff));
    }
}

// Each run takes seconds of the speech library's real time; the database
// server sees the same statements in every mode, and runs the cases below.
INSTANTIATE_TEST_SUITE_P(Engines, NotifyModes,
                         ::testing::Combine(::testing::Values(DbEngine::Sqlite),
                                            ::testing::ValuesIn(kModes)),
                         [](const auto& info) {
                             return engineLabel(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The card's largest size: every line gets its speech channel at start-up.
class NotifyFullCard : public NotifyOnScenario<DbEngine> {};

TEST_P(NotifyFullCard, A256LineCardStartsEveryLineAndCalls) {
    experts({"00000001", "00000002", "00000003"});
    settings({.polarity = true});
    ASSERT_TRUE(notify(256));
    EXPECT_EQ(stateOf("00000001"), kAgreed);
    EXPECT_EQ(stateOf("00000002"), "不能参加");
    EXPECT_EQ(stateOf("00000003"), kAgreed);
    // Polarity mode hands the queue out from the first line on, one a line.
    for (const char* id : {"00000001", "00000002", "00000003"})
        ASSERT_EQ(callsTo(id).size(), 1);
    EXPECT_EQ(callsTo("00000003").first().line, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, NotifyFullCard, ::testing::Values(DbEngine::Sqlite),
                         [](const auto& info) { return engineLabel(info.param); });

// ---- The dial limit, the automatic replacement and the idle close ----

class Notify : public NotifyOnScenario<DbEngine> {};

TEST_P(Notify, CallCountZeroGivesUpAfterTheFirstFailedDial) {
    experts({"00000001", "00000004"});
    settings({.callCount = 0});
    ASSERT_TRUE(notify(1));
    EXPECT_EQ(stateOf("00000004"), "联系不上");
    const QList<CallLogEntry> calls = callsTo("00000004");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().toneResult, "17");
    EXPECT_EQ(stateOf("00000001"), kAgreed);
}

TEST_P(Notify, ADeclinedExpertIsReplacedAndTheReplacementCalled) {
    experts({"00000002"});
    freeExpert("00000008");
    settings({.autoReplacement = true});
    ASSERT_TRUE(notify(1));
    EXPECT_EQ(stateOf("00000002"), "没时间");
    EXPECT_EQ(s->resultIDs(kBill), QStringList({"00000002", "00000008"}));
    EXPECT_EQ(stateOf("00000008"), kAgreed);
    EXPECT_EQ(callsTo("00000008").size(), 1);
}

TEST_P(Notify, WithNobodyLeftToDrawTheLogSaysSo) {
    experts({"00000002"});
    settings({.autoReplacement = true});
    ASSERT_TRUE(notify(1));
    EXPECT_EQ(stateOf("00000002"), "没时间");
    EXPECT_TRUE(log_.contains("符合条件专家不足,请通知结果后更改条件进行人工补抽"));
    EXPECT_EQ(s->resultIDs(kBill), QStringList({"00000002"}));
}

TEST_P(Notify, PendingCallsOnlyThoseNotReachedYet) {
    experts({"00000001", "00000002"});
    s->db().exec("update ProjectList set state = ? where Mobile = ?",
                 {kAgreed, mobile("00000002")});
    settings({});
    ASSERT_TRUE(notify(1, {}, true));
    EXPECT_EQ(stateOf("00000001"), kAgreed);
    EXPECT_TRUE(callsTo("00000002").isEmpty());
}

TEST_P(Notify, PolarityModeClosesAfterItsIdleTicks) {
    experts({"00000001"});
    settings({.polarity = true});
    CardNotification::Options options;
    options.untilClosed = true;
    ASSERT_TRUE(notify(1, options));
    EXPECT_TRUE(host_->closed());
    EXPECT_EQ(log_.last(), "二十秒中没有新的电话号码进入,退出抽取程序!");
    EXPECT_EQ(stateOf("00000001"), kAgreed);
    // 401 idle ticks of 200 ms after the line came free.
    EXPECT_GE(lineMs_, 401 * CardNotification::kTickMs);
}

INSTANTIATE_TEST_SUITE_P(Engines, Notify, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return engineLabel(info.param); });

} // namespace
