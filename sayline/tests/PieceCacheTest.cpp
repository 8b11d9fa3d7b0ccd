// The cache of synthesised pieces on its own, with a stand-in for the engine
// that counts its runs, and the slots' workers sharing it on the real engine.
#include "PieceCache.h"
#include "GbkText.h"
#include "PieceSynthesiser.h"
#include "SlotWorker.h"
#include "WorkerPieces.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sayline {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = PieceSynthesiser::Outcome;

// A stop check that never asks to stop, for callers that are not testing stops.
bool never() {
    return false;
}

// Voice and format are fixed, so keys made here differ only in their text.
PieceCache::Key keyOf(const std::string& text) {
    return {text, 50, 50, 0, "alaw"};
}

PieceCache::Audio audioOf(size_t bytes, uint8_t fill) {
    return std::make_shared<const std::vector<uint8_t>>(bytes, fill);
}

// The engine's stand-in: counts its runs and gives `outcome` with 1000
// bytes of audio.
struct CountingEngine {
    std::atomic<int> runs{0};
    Outcome outcome = Outcome::Done;

    PieceCache::Synthesise piece() {
        return [this] {
            // Each run fills its audio with its run number, so audio from different runs differs
            // in content as well as in pointer.
            const int run = ++runs;
            return PieceCache::Result{outcome, audioOf(1000, static_cast<uint8_t>(run))};
        };
    }
};

// A synthesis that goes on until the test opens the gate.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    // entered_ is set before blocking, so a test can wait on entered() to know that the synthesis
    // has started and is held at the gate.
    void pass() {
        entered_ = true;
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    bool entered() const { return entered_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<bool> entered_{false};
};

struct KeyCase {
    const char* name;
    std::function<void(PieceCache::Key&)> change;
    bool shared;
};

// Each case uses a fresh cache and two fetches, one with the base key and one with a single
// change. A shared piece means one engine run and the same audio pointer.
TEST(PieceCacheTest, APieceIsSharedOnlyByTheSameTextVoiceAndFormat) {
    const std::vector<KeyCase> cases = {
        {"same", [](PieceCache::Key&) {}, true},
        {"text", [](PieceCache::Key& k) { k.text += "!"; }, false},
        {"speed", [](PieceCache::Key& k) { k.speed = 60; }, false},
        {"volume", [](PieceCache::Key& k) { k.volume = 40; }, false},
        {"engine parameter", [](PieceCache::Key& k) { k.engineParam = 1; }, false},
        {"format", [](PieceCache::Key& k) { k.format = "wav"; }, false},
        // The format's last byte moved to the text: still another piece.
        {"format and text boundary",
         [](PieceCache::Key& k) {
             // Text "wwnotice" with format "ala" joins to the same bytes as "wnotice" with "alaw",
             // so this checks that the fields are not compared as one joined string.
             k.text = "w" + k.text;
             k.format = "ala";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PieceCache cache;
        CountingEngine engine;
        const auto first = cache.fetch(keyOf("wnotice"), never, engine.piece());
        PieceCache::Key other = keyOf("wnotice");
        c.change(other);
        const auto second = cache.fetch(other, never, engine.piece());
        EXPECT_EQ(first.outcome, Outcome::Done);
        EXPECT_EQ(second.outcome, Outcome::Done);
        EXPECT_EQ(engine.runs.load(), c.shared ? 1 : 2);
        EXPECT_EQ(first.audio == second.audio, c.shared);
    }
}

TEST(PieceCacheTest, FailedOrStoppedSynthesisIsNotKeptAndTheNextRequestSynthesisesAgain) {
    for (const Outcome outcome : {Outcome::Failed, Outcome::Stopped}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        PieceCache cache;
        CountingEngine engine;
        engine.outcome = outcome;
        // What the engine wrote before it failed still goes to the caller.
        const auto failed = cache.fetch(keyOf("a"), never, engine.piece());
        EXPECT_EQ(failed.outcome, outcome);
        ASSERT_NE(failed.audio, nullptr);
        // A held size of zero shows the failed or stopped audio was not kept, even though the
        // caller received it.
        EXPECT_EQ(cache.heldBytes(), 0u);

        engine.outcome = Outcome::Done;
        const auto next = cache.fetch(keyOf("a"), never, engine.piece());
        EXPECT_EQ(next.outcome, Outcome::Done);
        EXPECT_EQ(engine.runs.load(), 2);
        EXPECT_NE(next.audio, failed.audio);
    }
}

TEST(PieceCacheTest, LeastRecentlyUsedPieceGoesWhenTheBoundIsReached) {
    // The cost of one piece as the cache counts it, audio and key.
    PieceCache probe;
    CountingEngine counter;
    probe.fetch(keyOf("a"), never, counter.piece());
    // Measured rather than assumed, so the bound below holds exactly three pieces, whatever a key
    // costs.
    const size_t cost = probe.heldBytes();
    ASSERT_GE(cost, 1000u);

    PieceCache cache(3 * cost);
    CountingEngine engine;
    for (const char* text : {"a", "b", "c"})
        cache.fetch(keyOf(text), never, engine.piece());
    cache.fetch(keyOf("a"), never, engine.piece()); // a is now the most recent
    cache.fetch(keyOf("d"), never, engine.piece()); // b goes
    // One run each for a, b, c and d; the second fetch of a was served from the cache.
    EXPECT_EQ(engine.runs.load(), 4);
    EXPECT_EQ(cache.heldBytes(), 3 * cost);
    for (const char* text : {"a", "c", "d"})
        cache.fetch(keyOf(text), never, engine.piece());
    EXPECT_EQ(engine.runs.load(), 4);
    // b was dropped when d came in, so it has to be synthesised again.
    cache.fetch(keyOf("b"), never, engine.piece());
    EXPECT_EQ(engine.runs.load(), 5);

    // A piece larger than the whole bound is handed on but not kept, and
    // keeps nothing else out.
    const auto huge = cache.fetch(keyOf("huge"), never, [cost] {
        return PieceCache::Result{Outcome::Done, audioOf(4 * cost, 1)};
    });
    EXPECT_EQ(huge.audio->size(), 4 * cost);
    EXPECT_EQ(cache.heldBytes(), 3 * cost);
}

// One caller synthesising piece "n" until the gate opens, and callers
// that want the same piece meanwhile.
class PieceCacheFlightTest : public ::testing::Test {
protected:
    // Returns once the caller is synthesising.
    std::future<PieceCache::Result> synthesiseBehindGate(Outcome outcome) {
        // The outcome is overwritten after the engine runs, so the owner can report Stopped while
        // still returning real audio.
        auto owner = std::async(std::launch::async, [this, outcome] {
            return cache.fetch(keyOf("n"), never, [this, outcome] {
                gate.pass();
                auto result = engine.piece()();
                result.outcome = outcome;
                return result;
            });
        });
        EXPECT_TRUE(eventually([&] { return gate.entered(); }));
        return owner;
    }
    // Returns once the caller has looked at its stop check, which only a
    // caller waiting for another's synthesis does.
    std::future<PieceCache::Result> waitForPiece() {
        const int before = looks.load();
        auto waiter = std::async(std::launch::async, [this] {
            return cache.fetch(
                keyOf("n"),
                [this] {
                    ++looks;
                    return stop.load();
                },
                engine.piece());
        });
        // Only a caller waiting for another's synthesis calls its stop check, so a rising count
        // shows the waiter is parked inside fetch.
        EXPECT_TRUE(eventually([&] { return looks.load() > before; }));
        return waiter;
    }

    PieceCache cache;
    CountingEngine engine;
    Gate gate;
    std::atomic<bool> stop{false};
    std::atomic<int> looks{0};
};

TEST_F(PieceCacheFlightTest, CallersWantingAPieceBeingSynthesisedWaitForItAndGetTheSameAudio) {
    auto owner = synthesiseBehindGate(Outcome::Done);
    std::vector<std::future<PieceCache::Result>> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.push_back(waitForPiece());
    gate.open();
    const auto made = owner.get();
    ASSERT_NE(made.audio, nullptr);
    for (auto& waiter : waiters) {
        const auto got = waiter.get();
        EXPECT_EQ(got.outcome, Outcome::Done);
        EXPECT_EQ(got.audio, made.audio);
    }
    // Only the owner's synthesis ran; the three waiters received its audio.
    EXPECT_EQ(engine.runs.load(), 1);
}

TEST_F(PieceCacheFlightTest, StopWhileWaitingForAnotherCallersSynthesisReturnsAtOnce) {
    auto owner = synthesiseBehindGate(Outcome::Done);
    auto waiter = waitForPiece();
    stop = true;
    // wake makes the waiting caller look at its stop check again instead of waiting for the owner
    // to finish.
    cache.wake();
    // The synthesis it waited for is still running.
    ASSERT_EQ(waiter.wait_for(30s), std::future_status::ready);
    const auto stopped = waiter.get();
    EXPECT_EQ(stopped.outcome, Outcome::Stopped);
    // Unlike a caller whose own synthesis stopped, a waiter that stops gets no audio.
    EXPECT_EQ(stopped.audio, nullptr);
    gate.open();
    EXPECT_EQ(owner.get().outcome, Outcome::Done);
    EXPECT_EQ(engine.runs.load(), 1);
}

TEST_F(PieceCacheFlightTest, AWaitingCallerTakesOverASynthesisThatWasStopped) {
    auto owner = synthesiseBehindGate(Outcome::Stopped);
    auto waiter = waitForPiece();
    gate.open();
    EXPECT_EQ(owner.get().outcome, Outcome::Stopped);
    const auto taken = waiter.get();
    EXPECT_EQ(taken.outcome, Outcome::Done);
    EXPECT_EQ(engine.runs.load(), 2);
    // The waiter's own synthesis is the one kept: a later fetch returns its audio without a third
    // run.
    EXPECT_EQ(cache.fetch(keyOf("n"), never, engine.piece()).audio, taken.audio);
}

// Slots on the real engine sharing one cache, as the pool makes them.
class SharedPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sayline-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Each slot gets its own engine and mu-law file, a 2 ms poll, and no line clock, so time
        // is real; all four slots share one cache.
        for (int slot = 0; slot < 4; ++slot) {
            workers.push_back(std::make_unique<SlotWorker>(slot, SlotWorker::Files{mulawOf(slot)},
                                                           PieceSynthesiser::createEngine(50, 50),
                                                           2ms, nullptr, &cache));
            ASSERT_TRUE(workers.back()->hasEngine());
        }
        // A new worker starts with stopRequest_ set, so it goes straight to idle; the tests begin
        // only once all four are there.
        for (auto& worker : workers)
            ASSERT_TRUE(eventually([&] { return worker->isIdle(); }));
    }
    void TearDown() override {
        workers.clear();
        fs::remove_all(dir);
    }

    fs::path mulawOf(int slot) const { return dir / ("slot" + std::to_string(slot) + ".rau"); }

    // The bytes of every piece of the worker's request, in the order handed
    // over.
    static std::vector<std::vector<uint8_t>> takePieces(SlotWorker& worker, uint64_t taken) {
        std::vector<std::vector<uint8_t>> pieces;
        takeEveryPiece(worker, taken, [&] {
            const auto piece = worker.piece();
            // A null piece is recorded as empty, so a slot that handed over nothing still shows in
            // the comparison.
            pieces.push_back(piece == nullptr ? std::vector<uint8_t>{} : *piece);
        });
        return pieces;
    }

    // How many slots' engines wrote a piece.
    int engineOutputs() const {
        int written = 0;
        for (size_t slot = 0; slot < workers.size(); ++slot)
            written += fs::exists(mulawOf(static_cast<int>(slot))) ? 1 : 0;
        return written;
    }

    fs::path dir;
    PieceCache cache;
    std::vector<std::unique_ptr<SlotWorker>> workers;
};

TEST_F(SharedPiecesTest, SameTextOnEverySlotAtOnceIsSynthesisedOnceAndSoundsTheSame) {
    const std::string text = gbk("您好，这里是评标专家抽取系统，请按一号键确认参加。");
    for (auto& worker : workers)
        worker->startBuffer(text, {});
    std::vector<std::vector<std::vector<uint8_t>>> heard;
    for (auto& worker : workers)
        heard.push_back(takePieces(*worker, 0));
    ASSERT_EQ(heard[0].size(), 1u);
    // At 8000 Hz, with one A-law byte per sample, more than 16000 bytes is more than two seconds
    // of speech.
    EXPECT_GT(heard[0][0].size(), 16000u);
    for (const auto& pieces : heard)
        EXPECT_EQ(pieces, heard[0]);
    EXPECT_EQ(engineOutputs(), 1);
}

TEST_F(SharedPiecesTest, TextFilesGoThroughTheSamePiecesAsTextInMemory) {
    std::ofstream(dir / "notice.txt", std::ios::binary) << gbk("您好，请明天九点参加评标。");
    // This text is the file's first sentence, so the file slots can take that piece from the
    // cache.
    workers[0]->startBuffer(gbk("您好"), {});
    const auto first = takePieces(*workers[0], 0);
    for (size_t slot = 1; slot < workers.size(); ++slot)
        workers[slot]->startFile(dir / "notice.txt", {});
    std::vector<std::vector<std::vector<uint8_t>>> heard;
    for (size_t slot = 1; slot < workers.size(); ++slot)
        heard.push_back(takePieces(*workers[slot], 0));
    ASSERT_EQ(heard[0].size(), 2u);
    // The file's first sentence is the text spoken from memory before.
    EXPECT_EQ(heard[0][0], first[0]);
    for (const auto& pieces : heard)
        EXPECT_EQ(pieces, heard[0]);
}

TEST_F(SharedPiecesTest, AnotherVolumeIsSynthesisedForItself) {
    const std::string text = gbk("请按一号键。");
    workers[0]->startBuffer(text, {});
    const auto normal = takePieces(*workers[0], 0);
    // Volume 20 gives another key, so this slot cannot reuse slot 0's piece and writes its own
    // file.
    workers[1]->startBuffer(text, {50, 20, 0});
    const auto quiet = takePieces(*workers[1], 0);
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_NE(quiet, normal);
    EXPECT_EQ(engineOutputs(), 2);
}

TEST_F(SharedPiecesTest, StopOfASlotWaitingForAnotherSlotsSynthesisDoesNotWaitForIt) {
    std::string longText;
    for (int i = 0; i < 200; ++i)
        longText += "您好这里是评标专家抽取系统请按一号键确认参加";
    longText = gbk(longText);
    workers[0]->startBuffer(longText, {});
    // Slot 0's mu-law file appearing shows its engine is running on the long text.
    ASSERT_TRUE(eventually([&] { return fs::exists(mulawOf(0)); }));
    workers[1]->startBuffer(longText, {});
    // Slot 1 now wants the same piece and waits in the cache behind slot 0.
    ASSERT_TRUE(eventually([&] { return workers[1]->threadState() == TTP_STATE_CONV_STR; }));
    EXPECT_TRUE(workers[1]->stop());
    EXPECT_TRUE(workers[1]->isIdle());
    // Slot 1 never synthesised, so its file was never written.
    EXPECT_FALSE(fs::exists(mulawOf(1)));
    // The other slot was synthesising all along.
    EXPECT_EQ(workers[0]->threadState(), TTP_STATE_CONV_STR);
    EXPECT_TRUE(workers[0]->stop());
    // The stopped slot speaks the next text.
    const uint64_t before = workers[1]->handOvers();
    workers[1]->startBuffer(gbk("再见。"), {});
    EXPECT_EQ(takePieces(*workers[1], before).size(), 1u);
}

} // namespace
} // namespace sayline
