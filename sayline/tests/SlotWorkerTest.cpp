// The worker of one speech slot against a stand-in for the API side, which
// plays nothing but takes each piece and resumes the worker as the card
// playback would.
#include "SlotWorker.h"
#include "GbkText.h"
#include "PieceSynthesiser.h"
#include "WorkerPieces.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sayline {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 200 copies of one sentence, many minutes of speech, so synthesis is still running when a test
// interrupts it.
std::string longText() {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "您好这里是评标专家抽取系统请按一号键确认参加";
    return gbk(text);
}

class SlotWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place within the string's own buffer, which becomes the
        // test's private directory.
        std::string pattern = (fs::temp_directory_path() / "sayline-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Slot 5 writes its pieces to slot5.rau in that directory and polls every 2 ms, using an
        // engine created with the arguments 50 and 50.
        worker = std::make_unique<SlotWorker>(5, SlotWorker::Files{dir / "slot5.rau"},
                                              PieceSynthesiser::createEngine(50, 50), 2ms);
        ASSERT_TRUE(worker->hasEngine());
        // Each test starts from an idle worker, so the test's first request is the worker's first.
        ASSERT_TRUE(eventually([&] { return worker->isIdle(); }));
    }
    void TearDown() override {
        worker.reset();
        fs::remove_all(dir);
    }

    // Takes every piece the worker hands over until the request ends, as the
    // API side would play them; returns the size of each.
    std::vector<uintmax_t> takePieces() {
        std::vector<uintmax_t> pieces;
        // The callback runs once for each piece handed over, while that piece's file holds it. The
        // size is recorded before the worker is resumed. A file that cannot be read is recorded as
        // uintmax_t(-1), not as an error.
        takeEveryPiece(*worker, worker->handOvers(), [&] {
            std::error_code none;
            pieces.push_back(fs::file_size(worker->mulawFile(), none));
        });
        return pieces;
    }

    void writeText(const std::string& name, const std::string& utf8) {
        // Written in binary so the GBK bytes reach the file unchanged.
        std::ofstream(dir / name, std::ios::binary) << gbk(utf8);
    }

    fs::path dir;
    std::unique_ptr<SlotWorker> worker;
};

TEST_F(SlotWorkerTest, TextFromMemoryIsOnePiece) {
    worker->startBuffer(gbk("您好，请按一号键确认参加。"), {});
    const auto pieces = takePieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_GT(pieces[0], 8000u); // one piece holds both halves of the comma
    // Once the only piece has been taken, the worker returns to no request.
    EXPECT_EQ(worker->converType(), CO_NONE_TEXT);
}

TEST_F(SlotWorkerTest, TextFileIsSpokenSentenceBySentenceSkippingEmptyOnes) {
    // The doubled marks leave empty sentences between them, and these are skipped. Three sentences
    // give three pieces.
    writeText("notice.txt", "您好，，请于明天上午九点参加评标！！谢谢。");
    worker->startFile(dir / "notice.txt", {});
    const auto pieces = takePieces();
    ASSERT_EQ(pieces.size(), 3u);
    for (const auto size : pieces)
        EXPECT_GT(size, 2000u);
    // The middle sentence is the longest of the three.
    EXPECT_GT(pieces[1], pieces[0]);
    EXPECT_GT(pieces[1], pieces[2]);
}

TEST_F(SlotWorkerTest, EmptyOrMissingTextFileEndsWithoutAPiece) {
    writeText("empty.txt", "");
    worker->startFile(dir / "empty.txt", {});
    EXPECT_TRUE(takePieces().empty());
    worker->startFile(dir / "missing.txt", {});
    // Neither file yields a sentence. The request ends and takePieces returns immediately with
    // nothing.
    EXPECT_TRUE(takePieces().empty());
}

TEST_F(SlotWorkerTest, TextOfOnlyMarksEndsWithoutAPiece) {
    writeText("marks.txt", "，，！");
    worker->startFile(dir / "marks.txt", {});
    EXPECT_TRUE(takePieces().empty());
}

TEST_F(SlotWorkerTest, StopDuringSynthesisLeavesTheWorkerIdleAndTheNextTextIsSpoken) {
    worker->startBuffer(longText(), {});
    // Waits until the worker is in the middle of converting the long text before stopping it.
    ASSERT_TRUE(eventually([&] { return worker->threadState() == TTP_STATE_CONV_STR; }));
    EXPECT_TRUE(worker->stop());
    // stop returns with the worker already idle and no piece outstanding, without waiting for
    // further polling.
    EXPECT_TRUE(worker->isIdle());
    EXPECT_FALSE(worker->waitingForUpper());
    EXPECT_EQ(worker->converType(), CO_NONE_TEXT);
    // Started at once after the stop: not cancelled by the end of the old one.
    worker->startBuffer(gbk("再见。"), {});
    const auto pieces = takePieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_GT(pieces[0], 2000u);
    // A piece this small can only come from the short text, not a remnant of the long one.
    EXPECT_LT(pieces[0], 40000u); // the short text, not the long one
}

TEST_F(SlotWorkerTest, StopWhileAPieceWaitsForTheApiSideLeavesTheWorkerIdle) {
    worker->startBuffer(gbk("您好。"), {});
    // Waits until the first piece is held, waiting for the API side to take it.
    ASSERT_TRUE(eventually([&] { return worker->waitingForUpper(); }));
    EXPECT_TRUE(worker->stop());
    EXPECT_FALSE(worker->waitingForUpper());
    EXPECT_TRUE(worker->isIdle());
}

TEST_F(SlotWorkerTest, StopInTheMiddleOfATextFileLeavesTheWorkerIdle) {
    writeText("three.txt", "第一句，第二句，第三句");
    worker->startFile(dir / "three.txt", {});
    ASSERT_TRUE(eventually([&] { return worker->waitingForUpper(); }));
    // Taking the first sentence by hand lets the worker move to the second, so the stop lands
    // between sentences.
    worker->resume();
    ASSERT_TRUE(eventually([&] { return worker->waitingForUpper(); }));
    EXPECT_TRUE(worker->stop());
    EXPECT_FALSE(worker->waitingForUpper());
    EXPECT_EQ(worker->converType(), CO_NONE_TEXT);
    // The same file again starts from its first sentence.
    worker->startFile(dir / "three.txt", {});
    // The stop leaves no position in the file behind: all three sentences play again.
    EXPECT_EQ(takePieces().size(), 3u);
}

TEST_F(SlotWorkerTest, StopOfAnIdleWorkerIsHarmless) {
    // Stopping an idle worker twice returns true both times and does not stop the next request
    // from being spoken.
    EXPECT_TRUE(worker->stop());
    EXPECT_TRUE(worker->stop());
    worker->startBuffer(gbk("您好。"), {});
    EXPECT_EQ(takePieces().size(), 1u);
}

TEST_F(SlotWorkerTest, NewRequestReplacingARunningOneIsNeverCancelledByIt) {
    worker->startBuffer(longText(), {});
    // The old request is replaced while the engine is mid-conversion, with no stop first.
    ASSERT_TRUE(eventually([&] { return worker->threadState() == TTP_STATE_CONV_STR; }));
    // No stop in between: the old synthesis must give way, not end the new request.
    worker->startBuffer(gbk("再见。"), {});
    const auto pieces = takePieces();
    ASSERT_EQ(pieces.size(), 1u);
    // Only the new text's piece arrives. The interrupted synthesis neither hands over a piece nor
    // ends the new request early.
    EXPECT_LT(pieces[0], 40000u);
}

TEST_F(SlotWorkerTest, ConversionsWriteVocAndWaveFilesAndEndIdle) {
    const std::string text = gbk("您好，请按一号键。");
    worker->startConversion(CO_TEXT_VOC, text, (dir / "notice").string(), {});
    // A conversion hands over no pieces. It is done when the worker returns to CO_NONE_TEXT.
    ASSERT_TRUE(eventually([&] { return worker->converType() == CO_NONE_TEXT; }));
    EXPECT_GT(fs::file_size(dir / "notice.voc"), 8000u);
    // Writing a file does not count as an active play.
    EXPECT_FALSE(worker->playActive());

    writeText("source.txt", "您好，请按一号键。");
    // The same base name as before, but the wave kind writes notice.wav next to notice.voc.
    worker->startConversion(CO_FILE_WAV, (dir / "source.txt").string(), (dir / "notice").string(),
                            {});
    ASSERT_TRUE(eventually([&] { return worker->converType() == CO_NONE_TEXT; }));
    EXPECT_GT(fs::file_size(dir / "notice.wav"), 8000u);
}

TEST_F(SlotWorkerTest, CancelledConversionEndsEarly) {
    worker->startConversion(CO_TEXT_WAV, longText(), (dir / "long").string(), {});
    // Waits until the output file exists, so the cancel interrupts a conversion that has already
    // begun writing.
    ASSERT_TRUE(eventually([&] { return fs::exists(dir / "long.wav"); }));
    worker->cancel();
    ASSERT_TRUE(eventually([&] { return worker->converType() == CO_NONE_TEXT; }));
    EXPECT_TRUE(eventually([&] { return worker->isIdle(); }));
    // Far less than the whole text, which is many minutes of speech.
    EXPECT_LT(fs::file_size(dir / "long.wav"), 60u * 8000u);
}

TEST_F(SlotWorkerTest, SoundDeviceRequestEndsWithOrWithoutADevice) {
    ::setenv("SPEECHCORE_AUDIO_DEVICE", "sayline_no_such_device", 1);
    worker->startAudio(CO_TEXT_AUDIO, gbk("您好。"), {});
    EXPECT_TRUE(eventually([&] { return worker->converType() == CO_NONE_TEXT; }));
    ::setenv("SPEECHCORE_AUDIO_DEVICE", "null", 1);
    worker->startAudio(CO_TEXT_AUDIO, gbk("您好。"), {});
    EXPECT_TRUE(eventually([&] { return worker->converType() == CO_NONE_TEXT; }));
    ::unsetenv("SPEECHCORE_AUDIO_DEVICE");
}

TEST_F(SlotWorkerTest, TraceRecordsTheWorkersSteps) {
    TraceFile trace;
    ASSERT_TRUE(trace.open(dir / "TTSTrace.txt"));
    // Lines from this worker are written as channel 7, so the trace shows 7 rather than its own
    // slot number 5.
    worker->setTrace(&trace, 7);
    worker->startBuffer(gbk("您好。"), {});
    takePieces();
    EXPECT_EQ(worker->lastStep(), 700);
    // The trace is detached before it is closed, so the worker never writes to a closed file.
    worker->setTrace(nullptr, 7);
    trace.close();
    std::ifstream in(dir / "TTSTrace.txt");
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);)
        steps.push_back(line.substr(0, line.find(" , Msg=")));
    // For one piece from memory, the steps run 701 at the start, then 110, 111, 113, 513 and 114,
    // and end with 700, which lastStep also reports.
    const std::vector<std::string> expected = {"Thread Ch=7, Step=701", "Thread Ch=7, Step=110",
                                               "Thread Ch=7, Step=111", "Thread Ch=7, Step=113",
                                               "Thread Ch=7, Step=513", "Thread Ch=7, Step=114",
                                               "Thread Ch=7, Step=700"};
    EXPECT_EQ(steps, expected);
}

TEST(SlotWorkerLifetimeTest, EndingTheSlotDuringSynthesisDoesNotWait) {
    const fs::path file = fs::temp_directory_path() / "sayline-lifetime.rau";
    auto worker = std::make_unique<SlotWorker>(0, SlotWorker::Files{file},
                                               PieceSynthesiser::createEngine(50, 50), 2ms);
    worker->startBuffer(longText(), {});
    ASSERT_TRUE(eventually([&] { return worker->threadState() == TTP_STATE_CONV_STR; }));
    // Destroyed mid-synthesis. The test passes only if the destructor returns without waiting for
    // the long text to finish.
    worker.reset();
    fs::remove(file);
}

TEST(SlotWorkerLifetimeTest, SlotWithoutEngineEndsRequestsWithEmptyPieces) {
    const fs::path file = fs::temp_directory_path() / "sayline-noengine.rau";
    // No engine is given. Requests still go through the normal handover, with no audio.
    SlotWorker worker(1, SlotWorker::Files{file}, nullptr, 2ms);
    EXPECT_FALSE(worker.hasEngine());
    worker.startBuffer("abc", {});
    ASSERT_TRUE(eventually([&] { return worker.waitingForUpper(); }));
    // The piece being handed over has no file behind it. Resuming past it ends the request.
    EXPECT_FALSE(fs::exists(file));
    worker.resume();
    EXPECT_TRUE(eventually([&] { return worker.converType() == CO_NONE_TEXT; }));
}

} // namespace
} // namespace sayline
