// The library-wide state on the software card: start-up results, the pool
// and binding, range checks, tracing, conversions and the PC-sound slot.
#include "SaylineLibrary.h"
#include "GbkText.h"
#include "SoftCardSession.h"

#include "linecard/Linecard.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <ostream>

using sayline::SaylineLibrary;
using sayline::SlotWorker;

namespace {

// Rate, volume and a third setting passed to every speaking and conversion call, so that results
// across tests differ only by the text and the call.
constexpr SlotWorker::Voice kVoice{45, 45, 0};

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// comparisons then fail on.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A-law silence and the faintest codes around it.
bool hasSound(const std::vector<uint8_t>& alaw) {
    // XOR with 0x55 undoes G.711 A-law's even-bit inversion, leaving bits 4 to 6 as the segment
    // number. Any byte with a nonzero segment is louder than the lowest segment. For example, 0xD5
    // ^ 0x55 = 0x80 and 0x80 & 0x70 = 0, so it counts as quiet.
    for (uint8_t byte : alaw)
        if ((byte ^ 0x55) & 0x70)
            return true;
    // An empty capture also counts as silent.
    return false;
}

// Puts a SaylineLibrary over the software card. Each test builds its library through start(), and
// TearDown destroys it before the card session is torn down.
class SaylineOnSoftCard : public SoftCardSession {
protected:
    void TearDown() override {
        // The library goes first, so its workers and slot buffers are gone before the card they
        // use.
        library_.reset();
        SoftCardSession::TearDown();
    }
    // Returns the library's start() result: 8 when the card's channels are usable, negative
    // otherwise. With enable false, the driver is only loaded and must return 0, so the card is
    // present but not enabled. The 5 ms is the interval at which the workers poll the engine.
    int32_t start(carddriver::SoftCardConfig config = {}, bool enable = true,
                  const char* cardLibrary = sayline::LinecardLibrary::kFileName) {
        installCard(config);
        if (enable)
            enableCard();
        else
            EXPECT_EQ(LoadDRV(), 0);
        library_ = std::make_unique<SaylineLibrary>(
            SaylineLibrary::Options{cardLibrary, traceFolder_.empty() ? folder_ : traceFolder_,
                                    std::chrono::milliseconds(5)});
        return library_->start();
    }
    static carddriver::SoftCardConfig withSpeech(uint16_t speechChannels) {
        carddriver::SoftCardConfig config;
        config.speechChannels = speechChannels;
        return config;
    }
    // Polls checkPlay until it stops reporting 4, which is what a play still under way returns,
    // and gives the last value: 3 once the text has ended.
    int32_t speakToEnd(int32_t ch) {
        return pollUntilDone([&] { return library_->checkPlay(ch); });
    }
    // checkConversion reports 2 while the slot is busy. Turning that into 4 lets the same polling
    // wait through a conversion until it ends with 1.
    int32_t convertToEnd(int32_t ch) {
        return pollUntilDone(
            [&] { return library_->checkConversion(ch) == 2 ? 4 : library_->checkConversion(ch); });
    }

    // True as soon as anything audible has been captured on the channel since capture began.
    bool speaking(int ch) const { return hasSound(card_->playedAudio(static_cast<uint16_t>(ch))); }
    // Whether the channel carries sound in the next `millis` of line time.
    bool soundDuring(int ch, int64_t millis) {
        // Only bytes played after this point are checked, so speech heard earlier on the channel
        // does not count.
        const size_t before = card_->playedAudio(static_cast<uint16_t>(ch)).size();
        advance(millis);
        const auto played = card_->playedAudio(static_cast<uint16_t>(ch));
        return hasSound(
            std::vector<uint8_t>(played.begin() + static_cast<long>(before), played.end()));
    }

    // The session's folder unless a test names another.
    std::filesystem::path traceFolder_;
    // Null between tests and after a test resets it; every call in the tests goes through it.
    std::unique_ptr<SaylineLibrary> library_;
};

// --- start-up ---

struct StartCase {
    const char* name;
    uint16_t speechChannels;
    bool enable;
    const char* cardLibrary;
    // The value start() must return: the channel count, or -1 or -2 for the failures listed below.
    int32_t expected;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class SaylineStart : public SaylineOnSoftCard, public ::testing::WithParamInterface<StartCase> {};

// Each case varies one thing from the working setup: whether the card is enabled, its speech
// channel count, or the card library to load.
TEST_P(SaylineStart, ReportsTheCardAsItFindsIt) {
    const StartCase& c = GetParam();
    EXPECT_EQ(start(withSpeech(c.speechChannels), c.enable, c.cardLibrary), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, SaylineStart,
    ::testing::Values(StartCase{"Enabled", 8, true, "liblinecard.so", 8},
                      StartCase{"NotYetEnabled", 8, false, "liblinecard.so", -1},
                      StartCase{"NoSpeechLicence", 0, true, "liblinecard.so", -2},
                      StartCase{"NoCardLibrary", 8, true, "libnosuchcard.so", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Start-up returns the card's 8 channels but creates only 4 instances in advance. leave() still
// reports 8 free, since instances are made as channels bind.
TEST_F(SaylineOnSoftCard, StartsWithFourInstancesAheadOfUse) {
    ASSERT_EQ(start(), 8);
    EXPECT_EQ(library_->total(), 8);
    EXPECT_EQ(library_->existing(), 4);
    EXPECT_EQ(library_->leave(), 8);
}

// The card claims 12 speech channels but has only 8 channels, so total() is held at 8. All 8 bind,
// and none are left, which keeps index 8 free for the PC-sound slot.
TEST_F(SaylineOnSoftCard, MoreSpeechChannelsThanChannelsStayBelowTheSoundSlot) {
    ASSERT_EQ(start(withSpeech(12)), 8);
    EXPECT_EQ(library_->total(), 8);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(library_->bind(ch), 0) << ch;
    EXPECT_EQ(library_->leave(), 0);
}

// --- binding ---

TEST_F(SaylineOnSoftCard, BindingPastTheSpeechChannelsIsRefused) {
    // With 2 speech channels only 2 instances exist. A third binding is refused with -15 and
    // creates nothing, so existing() stays at 2.
    ASSERT_EQ(start(withSpeech(2)), 8);
    EXPECT_EQ(library_->bind(0), 0);
    EXPECT_EQ(library_->bind(1), 0);
    EXPECT_EQ(library_->leave(), 0);
    EXPECT_EQ(library_->bind(2), -15);
    EXPECT_EQ(library_->bind(1), 0) << "a bound channel stays bound";
    EXPECT_EQ(library_->existing(), 2);
}

// A repeated bind of the same channel takes no second instance: 8 − 1 = 7 are left. reset on a
// bound channel returns 1.
TEST_F(SaylineOnSoftCard, BindingTwiceUsesOneSlot) {
    ASSERT_EQ(start(), 8);
    EXPECT_EQ(library_->bind(3), 0);
    EXPECT_EQ(library_->bind(3), 0);
    EXPECT_EQ(library_->leave(), 7);
    EXPECT_EQ(library_->reset(3), 1);
}

// deleteIdle returns -19 when every instance is bound. After one unbind it removes exactly that
// instance, leaving 1.
TEST_F(SaylineOnSoftCard, OnlyAnUnboundInstanceIsDeleted) {
    ASSERT_EQ(start(withSpeech(2)), 8);
    ASSERT_EQ(library_->bind(0), 0);
    ASSERT_EQ(library_->bind(1), 0);
    EXPECT_EQ(library_->deleteIdle(), -19);
    EXPECT_EQ(library_->unbind(1), 0);
    EXPECT_EQ(library_->deleteIdle(), 0);
    EXPECT_EQ(library_->existing(), 1);
    EXPECT_EQ(library_->bind(1), 0) << "the pool grows again for the next binding";
    EXPECT_EQ(library_->existing(), 2);
}

// Every channel call checks its channel before anything else, and a channel
// in range but unbound is -4.
struct ChannelCall {
    const char* name;
    std::function<int32_t(SaylineLibrary&, int32_t)> call;
};

void PrintTo(const ChannelCall& c, std::ostream* os) {
    *os << c.name;
}

class SaylineChannelCalls : public SaylineOnSoftCard,
                            public ::testing::WithParamInterface<ChannelCall> {};

// Channel 0 is bound so that an unbound channel (5) can be told apart. Every out-of-range value,
// the int extremes included, must give -6 rather than -4.
TEST_P(SaylineChannelCalls, CheckTheChannelAndItsBinding) {
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    for (int32_t ch : {-1, 8, 255, 256, INT_MIN, INT_MAX})
        EXPECT_EQ(GetParam().call(*library_, ch), -6) << ch;
    EXPECT_EQ(GetParam().call(*library_, 5), -4);
}

// Encoded once for all the parameter cases. The lambdas keep c_str() pointers into it, so it has
// to outlive them.
const std::string kHello = gbk("你好");

INSTANTIATE_TEST_SUITE_P(
    Calls, SaylineChannelCalls,
    ::testing::Values(
        ChannelCall{"Unbind", [](SaylineLibrary& l, int32_t ch) { return l.unbind(ch); }},
        ChannelCall{"Reset", [](SaylineLibrary& l, int32_t ch) { return l.reset(ch); }},
        ChannelCall{"Trace", [](SaylineLibrary& l, int32_t ch) { return l.enableTrace(ch, 1); }},
        ChannelCall{"StartPlay",
                    [](SaylineLibrary& l, int32_t ch) {
                        // Every call uses the same valid text and voice, so only the channel
                        // decides the result.
                        return l.startPlay(ch, kHello.c_str(), false, kVoice);
                    }},
        ChannelCall{"CheckPlay", [](SaylineLibrary& l, int32_t ch) { return l.checkPlay(ch); }},
        ChannelCall{"StopPlay", [](SaylineLibrary& l, int32_t ch) { return l.stopPlay(ch); }},
        ChannelCall{"Convert",
                    [](SaylineLibrary& l, int32_t ch) {
                        // The output path is never written, because the channel check refuses the
                        // call first.
                        return l.convert(sayline::CO_TEXT_VOC, kHello.c_str(), "/tmp/x", ch,
                                         kVoice);
                    }},
        ChannelCall{"CheckConversion",
                    [](SaylineLibrary& l, int32_t ch) { return l.checkConversion(ch); }},
        ChannelCall{"StopConversion",
                    [](SaylineLibrary& l, int32_t ch) { return l.stopConversion(ch); }}),
    [](const auto& info) { return std::string(info.param.name); });

// bind applies the same range check as the channel calls, including the value just past the last
// channel.
TEST_F(SaylineOnSoftCard, BindingOutOfRangeIsRefused) {
    ASSERT_EQ(start(), 8);
    for (int32_t ch : {-1, 8, INT_MIN})
        EXPECT_EQ(library_->bind(ch), -6) << ch;
}

// --- text on a channel ---

TEST_F(SaylineOnSoftCard, IdleChannelHasFinished) {
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    // A bound channel that has never been given text reports 3, the same as a play that has ended.
    EXPECT_EQ(library_->checkPlay(0), 3);
}

TEST_F(SaylineOnSoftCard, MissingFileOrEmptyTextStartsNothing) {
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    // With the file flag set, a missing file or a null name gives -9. With text given directly,
    // empty or null text gives -8.
    EXPECT_EQ(library_->startPlay(0, (folder_ / "missing.txt").c_str(), true, kVoice), -9);
    EXPECT_EQ(library_->startPlay(0, nullptr, true, kVoice), -9);
    EXPECT_EQ(library_->startPlay(0, "", false, kVoice), -8);
    EXPECT_EQ(library_->startPlay(0, nullptr, false, kVoice), -8);
    // None of the refused requests started anything, so the channel is still finished.
    EXPECT_EQ(library_->checkPlay(0), 3);
}

TEST_F(SaylineOnSoftCard, ShortTextIsSpokenOnTheCard) {
    ASSERT_EQ(start(), 8);
    card_->setPlayedAudioCapture(true);
    ASSERT_EQ(library_->bind(2), 0);
    ASSERT_EQ(library_->startPlay(2, gbk("你好，专家").c_str(), false, kVoice), 0);
    EXPECT_EQ(speakToEnd(2), 3);
    EXPECT_TRUE(hasSound(card_->playedAudio(2)));
    // Channel 3 was never bound, so its silence shows the speech went to channel 2 only.
    EXPECT_FALSE(hasSound(card_->playedAudio(3)));
}

TEST_F(SaylineOnSoftCard, TextFileIsSpokenSentenceBySentence) {
    ASSERT_EQ(start(), 8);
    card_->setPlayedAudioCapture(true);
    ASSERT_EQ(library_->bind(0), 0);
    const auto file = folder_ / "notice.txt";
    // The full-width marks split the file into several sentences, each handed to the card in turn.
    std::ofstream(file) << gbk("您好！这里是评标中心；请按一");
    ASSERT_EQ(library_->startPlay(0, file.c_str(), true, kVoice), 0);
    EXPECT_EQ(speakToEnd(0), 3);
    EXPECT_TRUE(hasSound(card_->playedAudio(0)));
}

// --- line time ---

// When, after the start, the line first carries sound and when the check
// reports the end, in line time.
struct LineTimes {
    // -1 means not seen yet. speak() sets each field at most once.
    int64_t firstSoundMs = -1;
    int64_t finishedMs = -1;
    // Defaulted equality lets a whole run be compared with another in one expectation.
    bool operator==(const LineTimes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LineTimes& times) {
    return out << "first sound after " << times.firstSoundMs << " ms, finished after "
               << times.finishedMs << " ms";
}

class SaylineOnVirtualClock : public SaylineOnSoftCard {
protected:
    // Speaks on channel 0 of a library whose workers poll the engine every
    // `poll`, with line time moved on 20 ms per check as a caller's timer does.
    LineTimes speak(std::chrono::milliseconds poll, const std::string& text, bool isFile) {
        // A fresh library is built for every run over the same card, so only the poll interval
        // differs between runs.
        library_ = std::make_unique<SaylineLibrary>(
            SaylineLibrary::Options{sayline::LinecardLibrary::kFileName, folder_, poll});
        EXPECT_EQ(library_->start(), 8);
        EXPECT_EQ(library_->bind(0), 0);
        // Audio from earlier runs is still in the capture, so only bytes after this index are
        // examined.
        const size_t before = card_->playedAudio(0).size();
        const int64_t started = clock_->nowMicros();
        EXPECT_EQ(library_->startPlay(0, text.c_str(), isFile, kVoice), 0);
        LineTimes times;
        // A real-time limit, separate from line time, so a play that never ends cannot hang the
        // test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (times.finishedMs < 0 && std::chrono::steady_clock::now() < giveUp) {
            // Line time moves only here, 20 ms per step. The recorded times are therefore
            // multiples of 20 ms and do not depend on how long synthesis takes in real time.
            advance(20);
            const int32_t result = library_->checkPlay(0);
            // Microseconds on the card's virtual clock since startPlay, in whole milliseconds.
            const int64_t now = (clock_->nowMicros() - started) / 1000;
            const auto played = card_->playedAudio(0);
            if (times.firstSoundMs < 0 &&
                hasSound(
                    std::vector<uint8_t>(played.begin() + static_cast<long>(before), played.end())))
                times.firstSoundMs = now;
            // Anything other than 4 ends the loop, whether that is 3 or an error.
            if (result != 4)
                times.finishedMs = now;
        }
        // Destroyed here so the next speak() can build its own library against the same card.
        library_.reset();
        return times;
    }
};

// Synthesis takes real time, which the software card's virtual clock must
// not see: however long the engine takes (here, how late the worker notices
// it is done), the call sounds the same on the line.
TEST_F(SaylineOnVirtualClock, SpeechComesAtTheSameLineTimeHoweverLongSynthesisTakes) {
    // The card is set up once without start(), because speak() creates and starts each library
    // itself.
    installCard();
    enableCard();
    card_->setPlayedAudioCapture(true);
    const auto file = folder_ / "notice.txt";
    std::ofstream(file) << gbk("您好！这里是评标中心；请按一");
    struct Text {
        std::string text;
        bool isFile;
    };
    for (const Text& text : {Text{gbk("你好，专家"), false}, Text{file.string(), true}}) {
        const LineTimes first = speak(std::chrono::milliseconds(5), text.text, text.isFile);
        EXPECT_GE(first.firstSoundMs, 0) << text.isFile;
        EXPECT_GT(first.finishedMs, first.firstSoundMs) << text.isFile;
        // A 150 ms poll makes the worker notice finished synthesis up to 150 ms of real time
        // later. The times must still equal those of the 5 ms run.
        EXPECT_EQ(speak(std::chrono::milliseconds(5), text.text, text.isFile), first)
            << "the same again, file " << text.isFile;
        EXPECT_EQ(speak(std::chrono::milliseconds(150), text.text, text.isFile), first)
            << "a slower worker, file " << text.isFile;
    }
}

TEST_F(SaylineOnSoftCard, StopDuringSynthesisThenStartSpeaksTheNewText) {
    ASSERT_EQ(start(), 8);
    card_->setPlayedAudioCapture(true);
    ASSERT_EQ(library_->bind(1), 0);
    std::string longText;
    // Twelve copies make the text long enough that stopPlay arrives while it is still being
    // synthesised.
    for (int i = 0; i < 12; ++i)
        longText += gbk("请您明天上午九点准时到达会议室参加评标");
    ASSERT_EQ(library_->startPlay(1, longText.c_str(), false, kVoice), 0);
    EXPECT_EQ(library_->stopPlay(1), 0);
    ASSERT_EQ(library_->startPlay(1, gbk("你好").c_str(), false, kVoice), 0);
    // 4 here means the new request is under way; the stopped one has not reported an end for it.
    EXPECT_EQ(library_->checkPlay(1), 4) << "the stopped request must not end the new one";
    EXPECT_EQ(speakToEnd(1), 3);
    EXPECT_TRUE(hasSound(card_->playedAudio(1)));
}

// 400 bytes are spoken from memory, 401 through the slot's spill file.
class SaylineSpill : public SaylineOnSoftCard, public ::testing::WithParamInterface<size_t> {};

TEST_P(SaylineSpill, LongTextGoesThroughTheSpillFile) {
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    const std::string text(GetParam(), 'a');
    ASSERT_EQ(library_->startPlay(0, text.c_str(), false, kVoice), 0);
    const auto spill = folder_ / "LcTTSChannel0_Buf.TXT";
    // A spill file exists only for the 401-byte text.
    EXPECT_EQ(std::filesystem::exists(spill), GetParam() > 400);
    EXPECT_EQ(library_->stopPlay(0), 0);
    if (GetParam() > 400) {
        // It is read after the stop, so it must still hold exactly the text that was written to
        // it.
        EXPECT_EQ(readFile(spill), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, SaylineSpill, ::testing::Values(size_t{400}, size_t{401}));

TEST_F(SaylineOnSoftCard, UnbindingStopsTheCard) {
    ASSERT_EQ(start(), 8);
    card_->setPlayedAudioCapture(true);
    ASSERT_EQ(library_->bind(0), 0);
    ASSERT_EQ(library_->startPlay(0, gbk("请您明天上午九点准时到达").c_str(), false, kVoice), 0);
    // Returning 3 once sound is heard ends the wait. If the play ends without sound, its own 3
    // ends it too.
    ASSERT_EQ(pollUntilDone([&] { return speaking(0) ? 3 : library_->checkPlay(0); }), 3);
    EXPECT_EQ(library_->unbind(0), 0);
    // After unbinding, the channel counts as unbound, as any channel call on it shows.
    EXPECT_EQ(library_->checkPlay(0), -4);
    // A full second of line time passes with no new sound, so the card's playback was stopped
    // along with the binding.
    EXPECT_FALSE(soundDuring(0, 1000));
}

TEST_F(SaylineOnSoftCard, ReleaseWhilePlayingLeavesTheCardNothingToRead) {
    ASSERT_EQ(start(), 8);
    card_->setPlayedAudioCapture(true);
    ASSERT_EQ(library_->bind(0), 0);
    ASSERT_EQ(library_->startPlay(0, gbk("请您明天上午九点准时到达").c_str(), false, kVoice), 0);
    ASSERT_EQ(pollUntilDone([&] { return speaking(0) ? 3 : library_->checkPlay(0); }), 3);
    // The slot's audio buffer goes with the library: the card must no longer
    // read from it.
    library_.reset();
    // Two seconds of line time after the library is gone, the channel must stay silent.
    EXPECT_FALSE(soundDuring(0, 2000));
}

// --- tracing ---

TEST_F(SaylineOnSoftCard, TraceLinesOfBothSidesAndOneFileForAll) {
    // Both channels write to the one TTSTrace.txt in the session folder.
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    ASSERT_EQ(library_->bind(1), 0);
    ASSERT_EQ(library_->enableTrace(0, 1), 0);
    ASSERT_EQ(library_->enableTrace(1, 1), 0);
    ASSERT_EQ(library_->startPlay(0, kHello.c_str(), false, kVoice), 0);
    ASSERT_EQ(speakToEnd(0), 3);
    const auto trace = folder_ / "TTSTrace.txt";
    const std::string lines = readFile(trace);
    // Lines from the API side begin "Upper Ch=…, Upper Step=…" and lines from the worker thread
    // "Thread Ch=…, Step=…". Each message is GBK-encoded.
    EXPECT_NE(lines.find("Upper Ch=0, Upper Step=110   Msg=" + gbk("StartPlay，缓存放音") + "\n"),
              std::string::npos);
    EXPECT_NE(lines.find("Thread Ch=0, Step=111 , Msg=" + gbk("线程(缓存),正在转换") + "\n"),
              std::string::npos);
    // After a traced play, the worker's last recorded step is positive.
    EXPECT_GT(library_->threadStep(0), 0);

    // A stop of a text still being synthesised.
    ASSERT_EQ(library_->startPlay(0, gbk("请您明天上午九点准时到达会议室").c_str(), false, kVoice),
              0);
    ASSERT_EQ(library_->stopPlay(0), 0);
    // Only what was written after the first play is searched, so the stop's steps are not confused
    // with earlier lines.
    const std::string stopped = readFile(trace).substr(lines.size());
    for (const char* code : {"303", "304", "305"})
        EXPECT_NE(stopped.find(std::string("Upper Ch=0, Upper Step=") + code + "   Msg="),
                  std::string::npos)
            << code;

    // Switched off on channel 1: the shared file is closed for channel 0 too.
    ASSERT_EQ(library_->enableTrace(1, 0), 0);
    // The size is taken after tracing is switched off. A whole further play must not change it.
    const auto size = std::filesystem::file_size(trace);
    ASSERT_EQ(library_->startPlay(0, kHello.c_str(), false, kVoice), 0);
    ASSERT_EQ(speakToEnd(0), 3);
    EXPECT_EQ(std::filesystem::file_size(trace), size);
}

TEST_F(SaylineOnSoftCard, TraceFileThatCannotBeCreated) {
    // The trace file cannot be created in this folder, but start() and bind still succeed.
    traceFolder_ = folder_ / "no" / "such" / "folder";
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    EXPECT_EQ(library_->enableTrace(0, 1), -20);
    // Switching off a trace that never opened still returns 0.
    EXPECT_EQ(library_->enableTrace(0, 0), 0);
}

TEST_F(SaylineOnSoftCard, ThreadStepOfSlotsOutsideTheTable) {
    ASSERT_EQ(start(), 8);
    EXPECT_EQ(library_->threadStep(-1), -6);
    EXPECT_EQ(library_->threadStep(9), -6);
    // The table has slots 0 to 8: the 8 channels and the PC-sound slot at 8. Index 9 is outside
    // it, and slot 8 reports 0 because it is never traced.
    EXPECT_EQ(library_->threadStep(8), 0) << "the PC-sound slot, not traced";
}

// --- conversions ---

struct ConversionCase {
    const char* name;
    sayline::ConverType kind;
    const char* extension;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class SaylineConversion : public SaylineOnSoftCard,
                          public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(SaylineConversion, WritesTheTarget) {
    const ConversionCase& c = GetParam();
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    // The FILE kinds take a path to a text file. The TEXT kinds take the text itself.
    const bool fromFile = c.kind == sayline::CO_FILE_VOC || c.kind == sayline::CO_FILE_WAV;
    const auto source = folder_ / "source.txt";
    std::ofstream(source) << kHello;
    const std::string input = fromFile ? source.string() : kHello;
    const auto name = folder_ / "out";
    ASSERT_EQ(library_->convert(c.kind, input.c_str(), name.c_str(), 0, kVoice), 0);
    EXPECT_EQ(convertToEnd(0), 1);
    // The library adds the extension to the given name, so "out" becomes out.voc or out.wav.
    const std::string written = readFile(name.string() + c.extension);
    ASSERT_GT(written.size(), 1000u);
    // Only the wave output has a RIFF header; the voc output must not.
    EXPECT_EQ(written.compare(0, 4, "RIFF") == 0, std::string(c.extension) == ".wav");
}

TEST_P(SaylineConversion, RefusesBadInputAndABusySlot) {
    const ConversionCase& c = GetParam();
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    const bool fromFile = c.kind == sayline::CO_FILE_VOC || c.kind == sayline::CO_FILE_WAV;
    const auto name = folder_ / "out";
    const auto missing = folder_ / "missing.txt";
    // The empty string is tested only for the text kinds. The file kinds get a missing path
    // instead, and both give their usual code.
    EXPECT_EQ(library_->convert(c.kind, fromFile ? missing.c_str() : "", name.c_str(), 0, kVoice),
              fromFile ? -9 : -8);
    EXPECT_EQ(library_->convert(c.kind, nullptr, name.c_str(), 0, kVoice), fromFile ? -9 : -8);
    const auto source = folder_ / "source.txt";
    std::ofstream(source) << kHello;
    const std::string input = fromFile ? source.string() : kHello;
    // An empty output name is -8 whatever the kind.
    EXPECT_EQ(library_->convert(c.kind, input.c_str(), "", 0, kVoice), -8);
    // A text waiting for the card keeps the slot busy until it has played.
    ASSERT_EQ(library_->startPlay(0, kHello.c_str(), false, kVoice), 0);
    // The slot is busy with the play, so the conversion is refused with -7 and checkConversion
    // reports 2.
    EXPECT_EQ(library_->convert(c.kind, input.c_str(), name.c_str(), 0, kVoice), -7);
    EXPECT_EQ(library_->checkConversion(0), 2);
    EXPECT_EQ(speakToEnd(0), 3);
    // After the play ends, the slot reports 1, the same value a finished conversion gives.
    EXPECT_EQ(library_->checkConversion(0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaylineConversion,
    ::testing::Values(ConversionCase{"TextToVoc", sayline::CO_TEXT_VOC, ".voc"},
                      ConversionCase{"FileToVoc", sayline::CO_FILE_VOC, ".voc"},
                      ConversionCase{"TextToWave", sayline::CO_TEXT_WAV, ".wav"},
                      ConversionCase{"FileToWave", sayline::CO_FILE_WAV, ".wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaylineOnSoftCard, StoppedConversionEnds) {
    ASSERT_EQ(start(), 8);
    ASSERT_EQ(library_->bind(0), 0);
    std::string longText;
    // Forty copies keep synthesis busy long enough for the stop to land mid-conversion.
    for (int i = 0; i < 40; ++i)
        longText += gbk("请您明天上午九点准时到达会议室参加评标");
    ASSERT_EQ(library_->convert(sayline::CO_TEXT_WAV, longText.c_str(), (folder_ / "out").c_str(),
                                0, kVoice),
              0);
    EXPECT_EQ(library_->stopConversion(0), 0);
    // A stopped conversion ends with the same 1 as a completed one.
    EXPECT_EQ(convertToEnd(0), 1);
}

// --- the PC's sound device ---

TEST_F(SaylineOnSoftCard, SoundDeviceSpeaksOrFailsCleanly) {
    ASSERT_EQ(start(), 8);
    // The PC-sound calls take no channel but refuse bad text and missing files with the same codes
    // as channel play.
    EXPECT_EQ(library_->startAudio("", false, kVoice), -8);
    EXPECT_EQ(library_->startAudio((folder_ / "missing.txt").c_str(), true, kVoice), -9);
    // With nothing started, the sound slot reports 3.
    EXPECT_EQ(library_->checkAudio(), 3);
    // Where the machine has no sound device the request ends at once; where
    // it has one, it ends when the text has been heard or at the stop.
    ASSERT_EQ(library_->startAudio(kHello.c_str(), false, kVoice), 0);
    EXPECT_EQ(library_->stopAudio(), 0);
    // Whether or not the machine has a device, the request must reach 3 after the stop.
    EXPECT_EQ(pollUntilDone([&] { return library_->checkAudio(); }), 3);
}

} // namespace
