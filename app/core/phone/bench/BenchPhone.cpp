// The telephone notification's figures, one function each:
//   tick:    CPU time of one EngineTick over 256 lines all in a call (the
//            message playing, no key yet), on the test exchange's fake card,
//            call progress and speech, so that no database statement runs
//            (target: under 1 ms).
//   notify:  wall time to notify 256 experts on 64 lines, end to end on the
//            software card's virtual clock through liblinecard, libtonecheck
//            and libsayline, the experts answering as the shipped scenario
//            gives them by the last digit of their numbers (target: 60 s).
//   audio:   on the real clock, 32 lines whose callees answer in the same
//            tick: for each, the time from Sayline_StartPlayText to the
//            first sound of the message on the line (target: 500 ms each).
//   bench_phone [tick|notify|audio]...
#include "CallEngine.h"
#include "CardNotification.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "FakeExchange.h"
#include "HeadlessNotification.h"
#include "LinecardBinding.h"
#include "RecordingHost.h"
#include "SaylineBinding.h"
#include "SoftCardHome.h"
#include "TestDatabase.h"
#include "TonecheckBinding.h"

#include <carddriver/AlawSample.h>
#include <carddriver/CardDevices.h>
#include <carddriver/SimulatedExchange.h>
#include <carddriver/SoftCard.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The one project every figure builds its result rows under.
const QString kBill = QStringLiteral("PRJ00000001");

// Counts CPU time of the calling thread only, in milliseconds, so sleeps and other threads do not
// enter the tick figure.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// With ToneAllLines set, every outside line dials, not only channel 0. CallCount 3 gives each
// number a dial limit of 4 in ToneModeSteps.
void toneModeOnEveryLine() {
    ConfigIni::writeBool("COMSET", "FJX", false);
    ConfigIni::writeInt("COMSET", "CallCount", 3);
    ConfigIni::writeBool("COMSET", "AutoBC", false);
    ConfigIni::writeBool("COMSET", "ToneAllLines", true);
}

QString mobileOf(int i) {
    // The index is zero-padded to eight digits, so 5 gives 13900000005 and 255 gives 13900000255;
    // the numbers are unique for any index below 10^8.
    return QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
}

// A project of `experts` result rows, numbered 139 and eight digits.
bool project(TestDatabase& db, int experts) {
    const QDateTime evaluation(QDate(2026, 12, 20), QTime(9, 30));
    if (!db.exec("insert into project (BillID, ProJectName, PBBeginDate, PBENDDate, KBDD, IsSave) "
                 "values (?, ?, ?, ?, ?, 0)",
                 {kBill, "评标项目", evaluation, evaluation, "市公共资源交易中心"}))
        return false;
    // Every row starts in the same initial state with dialcount 1. The notify figure counts as
    // answered the rows whose state moved away from it.
    for (int i = 0; i < experts; ++i)
        if (!db.exec(
                "insert into ProjectList (billid, expertID, expertName, Mobile, "
                "specialtyClass, state, dialcount) values (?, ?, ?, ?, ?, '待联系', 1)",
                {kBill, QString::number(i), "专家" + QString::number(i), mobileOf(i), "经济类"}))
            return false;
    return true;
}

// A fresh SQLite database with the project, tone mode dialling on every
// line; null (and said why) when it could not be made.
std::unique_ptr<TestDatabase> projectDatabase(const char* figure, int experts) {
    auto db = std::make_unique<TestDatabase>(DbEngine::Sqlite);
    // The figure's name prefixes the database error, so a run of several figures shows which one
    // failed. The tone settings are written only once the project exists.
    if (!db->ok() || !project(*db, experts)) {
        fprintf(stderr, "%s: %s\n", figure, qPrintable(db->error()));
        return nullptr;
    }
    toneModeOnEveryLine();
    return db;
}

bool tickFigure() {
    constexpr int kLines = 256;
    constexpr int kTicks = 500;
    // The dials before the figure write their counts; the ticks measured
    // write nothing.
    const auto db = projectDatabase("tick", kLines);
    if (!db)
        return false;
    FakeExchange ex(kLines);
    // A message a day long never reaches its end within the run, so no line leaves step 101
    // through the end of its speech. That keeps every measured tick doing the same work.
    ex.speechMs = 24LL * 3600 * 1000; // the message never ends
    RecordingHost host;
    host.bill = kBill;
    for (int i = 0; i < kLines; ++i) {
        const QString number = mobileOf(i);
        host.queue << number;
        // Each callee connects 2000 ms after its dial, so the 50 warm-up ticks below have time to
        // bring every line to the message.
        ex.callees[number] = {TonecheckPort::kConnected, 2000};
    }
    CallEngine engine(ex, ex, ex, host, db->dm().ADOCon());
    if (!engine.InitCard()) {
        fprintf(stderr, "tick: the fake card did not start\n");
        return false;
    }
    // The fake card's clock moves one tick before each EngineTick, so call-progress timers advance
    // as they would on a card.
    auto tick = [&] {
        ex.now += CardNotification::kTickMs;
        engine.EngineTick(ex.now);
    };
    for (int i = 0; i < 50; ++i)
        tick();
    // Every line must be listening before measuring starts; otherwise dialling work would be mixed
    // into the per-tick figure.
    const auto listening =
        std::count_if(engine.table().begin(), engine.table().end(),
                      [](const channel_structure& ch) { return ch.Step == 101; });
    if (listening != kLines) {
        fprintf(stderr, "tick: only %ld of %d lines reached the message\n", long(listening),
                kLines);
        return false;
    }
    const double start = threadCpuMs();
    for (int i = 0; i < kTicks; ++i)
        tick();
    // The average over 500 ticks: for example, 250 ms of thread CPU gives 0.5 ms a tick.
    const double perTick = (threadCpuMs() - start) / kTicks;
    // The card is closed only after the second reading, so shutdown stays out of the figure.
    engine.CloseCard();
    printf("EngineTick over %d lines in a call: %.3f ms CPU a tick (target 1 ms), "
           "Config.Ini read included\n",
           kLines, perTick);
    return true;
}

bool notifyFigure() {
    constexpr int kExperts = 256;
    constexpr int kLines = 64;
    const auto db = projectDatabase("notify", kExperts);
    if (!db)
        return false;
    // The shipped scenario: most agree, some decline, are busy, never answer.
    QFile shipped(QCoreApplication::applicationDirPath() + "/scenario.txt");
    if (!shipped.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "notify: no scenario.txt beside the program\n");
        return false;
    }
    SoftCardHome card(kLines, QString::fromUtf8(shipped.readAll()));
    QString text, error;
    QStringList queue;
    TSysDM& dm = db->dm();
    // Fills the text and queue for the project, as the window would when it opens.
    if (!HeadlessNotification::load(dm.context(), kBill, false, &text, &queue, &error)) {
        fprintf(stderr, "notify: %s\n", qPrintable(error));
        return false;
    }
    HeadlessNotification host(dm.context(), dm.drawEngine(), kBill, text, queue, {});
    CardNotification::Options options;
    // On the virtual clock, simulated waits cost no real time, so the wall figure measures only
    // the work done.
    options.virtualClock = true;
    CardNotification run(host, dm.ADOCon(), options);
    QElapsedTimer wall;
    wall.start();
    // clock() is CPU time for the whole process, so work on other threads counts too, unlike
    // threadCpuMs.
    const double cpu0 = clock() / double(CLOCKS_PER_SEC);
    const bool ok = run.run(&error);
    const double seconds = wall.elapsed() / 1000.0;
    const double cpu = clock() / double(CLOCKS_PER_SEC) - cpu0;
    if (!ok) {
        fprintf(stderr, "notify: %s\n", qPrintable(error));
        return false;
    }
    const int answered =
        db->scalar("select COUNT(*) from ProjectList where billid = ? and state <> '待联系'",
                   {kBill})
            .toInt();
    // Counts every call made, retries included, whereas answered counts rows only once.
    const int calls = db->scalar("select COUNT(*) from CallLog where billid = ?", {kBill}).toInt();
    printf("%d experts on %d lines, virtual clock: %.1f s wall (target 60 s), %.1f s CPU, "
           "%.0f s of line time, %d calls, %d answers recorded\n",
           kExperts, kLines, seconds, cpu, run.lineMs() / 1000.0, calls, answered);
    return true;
}

// The speech port that notes when each line's message was started.
class TimedSpeech : public SaylineBinding {
public:
    explicit TimedSpeech(int lines) : startedAt(lines, -1), tickOf(lines, -1) {}
    int Sayline_StartPlayText(int ch, const QString& text, int isFile, int ignored, int speed,
                              int volume, int param) override {
        // Only the first start on a line is kept, so a replay after key 9 does not move the time
        // being measured.
        if (startedAt[ch] < 0) {
            // Microseconds since clock started; audioFigure starts the clock just before its loop.
            startedAt[ch] = clock.nsecsElapsed() / 1000;
            tickOf[ch] = tick;
        }
        return SaylineBinding::Sayline_StartPlayText(ch, text, isFile, ignored, speed, volume,
                                                     param);
    }
    QElapsedTimer clock;
    int tick = 0;
    std::vector<qint64> startedAt; // microseconds
    std::vector<int> tickOf;
};

bool audioFigure() {
    constexpr int kLines = 32;
    const auto db = projectDatabase("audio", kLines);
    if (!db)
        return false;
    // Every callee answers 3 s after dialling ends and listens.
    SoftCardHome home(kLines, "* answer 3000 key 1@speech30000 hangup 60000\n");
    using namespace carddriver;
    const SoftCardConfig config = SoftCardConfig::load(home.path("SOFTCARD.INI").toStdString());
    auto card = std::make_shared<SoftCard>(config);
    auto exchange = std::make_shared<SimulatedExchange>(config.channelCount());
    std::string why;
    if (!exchange->loadScenarioFile(home.path("scenario.txt").toStdString(), &why)) {
        fprintf(stderr, "audio: %s\n", why.c_str());
        return false;
    }
    card->setExchange(exchange);
    // The card must capture what it plays, because the figure finds each message's first sound in
    // that capture.
    card->setPlayedAudioCapture(true);
    CardDevices::install(card);

    TSysDM& dm = db->dm();
    QString text, error;
    QStringList queue;
    HeadlessNotification::load(dm.context(), kBill, false, &text, &queue, &error);
    HeadlessNotification host(dm.context(), dm.drawEngine(), kBill, text, queue, {});
    LinecardBinding line;
    TonecheckBinding tone;
    TimedSpeech speech(kLines);
    CallEngine engine(line, tone, speech, host, dm.ADOCon());
    if (!engine.InitCard()) {
        fprintf(stderr, "audio: %s\n", qPrintable(host.failure()));
        return false;
    }
    std::vector<qint64> heardAt(kLines, -1);
    std::vector<size_t> playedBefore(kLines, 0);
    speech.clock.start();
    qint64 nextTickUs = 0;
    const qint64 limitUs = 40'000'000;
    auto allHeard = [&] {
        return std::all_of(heardAt.begin(), heardAt.end(), [](qint64 t) { return t >= 0; });
    };
    while (!allHeard() && speech.clock.nsecsElapsed() / 1000 < limitUs) {
        const qint64 now = speech.clock.nsecsElapsed() / 1000;
        // Engine ticks follow the real clock, one every kTickMs. Between ticks the loop keeps
        // catching up the card and looking for sound.
        if (now >= nextTickUs) {
            // The window's two timers.
            for (int c = 0; c < kLines; ++c)
                if (speech.startedAt[c] < 0)
                    playedBefore[c] = card->playedAudio(c).size();
            engine.EngineTick(now / 1000);
            // PUSH_PLAY and FeedSigFunc come right after EngineTick, the order the window's timers
            // give them.
            line.PUSH_PLAY();
            line.FeedSigFunc();
            ++speech.tick;
            nextTickUs += CardNotification::kTickMs * 1000;
        }
        card->catchUp();
        for (int c = 0; c < kLines; ++c) {
            if (speech.startedAt[c] < 0 || heardAt[c] >= 0)
                continue;
            const std::vector<uint8_t> played = card->playedAudio(c);
            for (size_t i = playedBefore[c]; i < played.size(); ++i)
                if (std::abs(AlawSample::decode(played[i])) > 256) {
                    heardAt[c] = speech.clock.nsecsElapsed() / 1000;
                    break;
                }
        }
        // The 2 ms sleep sets how finely the first sound can be timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine.CloseCard();
    // Removes the soft card so later figures do not pick it up.
    CardDevices::install(nullptr);
    std::vector<qint64> delays;
    // tickOf counts the tick in which each message started. sameTick shows how many lines had
    // their speech started in the earliest such tick.
    const int firstTick = *std::min_element(speech.tickOf.begin(), speech.tickOf.end());
    int sameTick = 0;
    for (int c = 0; c < kLines; ++c) {
        if (speech.tickOf[c] == firstTick)
            ++sameTick;
        if (heardAt[c] >= 0)
            delays.push_back((heardAt[c] - speech.startedAt[c]) / 1000);
    }
    if (delays.empty()) {
        fprintf(stderr, "audio: no line played its message\n");
        return false;
    }
    std::sort(delays.begin(), delays.end());
    // The median is delays[size / 2]: with 32 delays it is the 17th fastest.
    printf("%d lines answered, %d of them in the same tick, real clock: first sound of the "
           "message after %lld ms (fastest), %lld ms (median), %lld ms (slowest) "
           "(target 500 ms each); %zu of %d lines heard it\n",
           kLines, sameTick, static_cast<long long>(delays.front()),
           static_cast<long long>(delays[delays.size() / 2]), static_cast<long long>(delays.back()),
           delays.size(), kLines);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList figures = app.arguments().mid(1);
    // With no arguments, all three figures run in turn.
    if (figures.isEmpty())
        figures = {"tick", "notify", "audio"};
    bool ok = true;
    for (const QString& figure : figures) {
        if (figure == "tick")
            ok = tickFigure() && ok;
        else if (figure == "notify")
            ok = notifyFigure() && ok;
        else if (figure == "audio")
            ok = audioFigure() && ok;
        else {
            // An unknown name stops the run with exit code 2; figures named before it have already
            // run.
            fprintf(stderr, "usage: bench_phone [tick|notify|audio]...\n");
            return 2;
        }
    }
    // Exit code 1 means at least one named figure failed.
    return ok ? 0 : 1;
}
