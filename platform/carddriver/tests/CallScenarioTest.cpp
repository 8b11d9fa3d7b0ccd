/*
 * Checks how CallScenario turns one text line into a number and its scripted call behaviour, and
 * how CallScenarioBook loads a file of such lines and picks a scenario for a dialled number.
 * parseLine yields the number paired with a single scenario and shows failure only as an empty
 * result. parseCalls also takes a defaults scenario and an error string, and yields a line whose
 * calls hold one scenario per 'then' step. The book tests write a temporary file, load it into a
 * fresh book, then query find, isPrefixOfLonger and defaults. A failed load must name the file and
 * line, and must leave nothing findable.
 */
#include "carddriver/CallScenario.h"
#include "carddriver/CallScenarioBook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

using carddriver::CallScenario;
using carddriver::CallScenarioBook;
using Behaviour = CallScenario::Behaviour;

namespace {

TEST(CallScenario, FullLineWithKeysAndHangUp) {
    // A key is written KEYS@MS, and 'speech' before the millis sets afterSpeech. Options the line
    // leaves out keep their defaults: polarity on and no echo level.
    auto entry = CallScenario::parseLine("13800000001 answer 3000 key 1@speech2000 key #9@500 "
                                         "hangup 30000");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->first, "13800000001");
    const CallScenario& s = entry->second;
    EXPECT_EQ(s.behaviour, Behaviour::Answer);
    EXPECT_EQ(s.answerAfterMillis, 3000u);
    ASSERT_EQ(s.keys.size(), 2u);
    EXPECT_EQ(s.keys[0].keys, "1");
    EXPECT_TRUE(s.keys[0].afterSpeech);
    EXPECT_EQ(s.keys[0].atMillis, 2000u);
    EXPECT_EQ(s.keys[1].keys, "#9");
    EXPECT_FALSE(s.keys[1].afterSpeech);
    EXPECT_EQ(s.keys[1].atMillis, 500u);
    EXPECT_EQ(s.hangUpAfterMillis, 30000u);
    EXPECT_TRUE(s.polarity);
    EXPECT_FALSE(s.echoDb);
}

// Lines written before the exchange grew: each keeps its meaning, and none
// of them picks up the newer options.
struct OldLine {
    const char* line;
    Behaviour behaviour;
    uint32_t answerAfter;
    size_t keys;
    // Empty when the line gives no hang-up time.
    std::optional<uint32_t> hangUp;
};

class OldLines : public ::testing::TestWithParam<OldLine> {};

// Besides the listed fields, each old line must leave the newer options at their defaults: no
// ring-time hang-up, no post-dial delay, no greeting, polarity on and no echo.
TEST_P(OldLines, KeepTheirMeaning) {
    auto entry = CallScenario::parseLine(GetParam().line);
    ASSERT_TRUE(entry) << GetParam().line;
    const CallScenario& s = entry->second;
    EXPECT_EQ(s.behaviour, GetParam().behaviour);
    EXPECT_EQ(s.answerAfterMillis, GetParam().answerAfter);
    EXPECT_EQ(s.keys.size(), GetParam().keys);
    EXPECT_EQ(s.hangUpAfterMillis, GetParam().hangUp);
    EXPECT_FALSE(s.hangUpWhileRingingMillis);
    EXPECT_EQ(s.postDialMillis, 0u);
    EXPECT_EQ(s.greetingMillis, 0u);
    EXPECT_TRUE(s.polarity);
    EXPECT_FALSE(s.echoDb);
}

// Keys and a hang-up are accepted after busy and noanswer as well as after answer, and '*' is
// accepted in the number's place.
INSTANTIATE_TEST_SUITE_P(
    Lines, OldLines,
    ::testing::Values(OldLine{"1 busy", Behaviour::Busy, 0, 0, std::nullopt},
                      OldLine{"2 noanswer", Behaviour::NoAnswer, 0, 0, std::nullopt},
                      OldLine{"3 unreachable", Behaviour::Unreachable, 0, 0, std::nullopt},
                      OldLine{"* answer 0", Behaviour::Answer, 0, 0, std::nullopt},
                      OldLine{"13800000001 answer 4000 key 1@speech3000 hangup 60000",
                              Behaviour::Answer, 4000, 1, 60000u},
                      OldLine{"13800000002 answer 4000 key 2@speech3000 key 9@100 hangup 60000",
                              Behaviour::Answer, 4000, 2, 60000u},
                      OldLine{"5 busy key 1@0", Behaviour::Busy, 0, 1, std::nullopt},
                      OldLine{"6 noanswer hangup 10", Behaviour::NoAnswer, 0, 0, 10u},
                      OldLine{"* answer 6000 key 1@speech3000 hangup 60000", Behaviour::Answer,
                              6000, 1, 60000u}));

// A hang-up written as ring8000 fills hangUpWhileRingingMillis with 8000 and leaves
// hangUpAfterMillis empty. The echo value -20 becomes echoDb -20.0.
TEST(CallScenario, NewerOptions) {
    std::string error;
    auto line = CallScenario::parseCalls(
        "777 answer 5000 pdd 2500 greeting 1500 polarity off echo -20 hangup ring8000",
        CallScenario{}, error);
    ASSERT_TRUE(line) << error;
    ASSERT_EQ(line->calls.size(), 1u);
    const CallScenario& s = line->calls[0];
    EXPECT_EQ(s.postDialMillis, 2500u);
    EXPECT_EQ(s.greetingMillis, 1500u);
    EXPECT_FALSE(s.polarity);
    EXPECT_EQ(s.echoDb, -20.0);
    EXPECT_EQ(s.hangUpWhileRingingMillis, 8000u);
    EXPECT_FALSE(s.hangUpAfterMillis);
}

// Each 'then' step starts from the given defaults, not from the step before it. The first call
// inherits polarity off, while the third sets its own polarity on and its key.
TEST(CallScenario, ThenListsTheCallsInTurnEachFromTheDefaults) {
    CallScenario defaults;
    defaults.polarity = false;
    std::string error;
    auto line = CallScenario::parseCalls(
        "888 busy then congestion then answer 100 polarity on key 1@0", defaults, error);
    ASSERT_TRUE(line) << error;
    ASSERT_EQ(line->calls.size(), 3u);
    EXPECT_EQ(line->calls[0].behaviour, Behaviour::Busy);
    EXPECT_FALSE(line->calls[0].polarity);
    EXPECT_EQ(line->calls[1].behaviour, Behaviour::Congestion);
    EXPECT_EQ(line->calls[2].behaviour, Behaviour::Answer);
    EXPECT_TRUE(line->calls[2].polarity);
    EXPECT_EQ(line->calls[2].keys.size(), 1u);
}

struct BadLine {
    const char* line;
    const char* reason;
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

// Both parsers must refuse the line. Only parseCalls has an error string, and the expected reason
// need only appear somewhere inside it.
TEST_P(BadLines, AreRejectedWithAReason) {
    EXPECT_FALSE(CallScenario::parseLine(GetParam().line));
    std::string error;
    EXPECT_FALSE(CallScenario::parseCalls(GetParam().line, CallScenario{}, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// A trailing 'then' with nothing after it counts as a missing behaviour. An option word without
// its value is refused for the missing value rather than as an unknown word.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLines,
    ::testing::Values(
        BadLine{"", "empty"}, BadLine{"123", "behaviour is missing"},
        BadLine{"123 ring", "unknown behaviour 'ring'"}, BadLine{"123 answer", "answer needs"},
        BadLine{"123 answer x", "answer needs"}, BadLine{"123 busy key 1", "KEYS@MS"},
        BadLine{"123 busy hangup", "needs a value"}, BadLine{"123 busy key 1@", "KEYS@MS"},
        BadLine{"123 busy key X@5", "KEYS@MS"}, BadLine{"123 busy hangup -5", "hangup needs"},
        BadLine{"123 busy hangup ringx", "hangup needs"},
        BadLine{"123 busy volume 3", "unknown word 'volume'"},
        BadLine{"123 busy polarity maybe", "polarity is on or off"},
        BadLine{"123 busy echo 6", "echo is off"}, BadLine{"123 busy echo loud", "echo is off"},
        BadLine{"123 busy pdd soon", "pdd needs"}, BadLine{"123 busy then", "behaviour is missing"},
        BadLine{"123 busy then ring", "unknown behaviour"}));

class BookFile : public ::testing::Test {
protected:
    std::string write(const std::string& text) {
        // Of this process alone: ctest runs the cases side by side.
        std::string path =
            ::testing::TempDir() + "/scenario-book-" + std::to_string(getpid()) + ".txt";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Every call within one process reuses the same path and overwrites
        // the file.
        std::ofstream(path) << text;
        return path;
    }
    // gtest builds a new fixture for every test, so each test starts with an empty book.
    CallScenarioBook book_;
};

TEST_F(BookFile, ListedNumberThenPatternsInOrderThenTheCatchAll) {
    ASSERT_TRUE(book_.loadFile(write("# comment\n\n111 busy\n1112 noanswer\n"
                                     "13?5 congestion\n1??5 sit\n* unreachable\n")));
    ASSERT_TRUE(book_.find("111"));
    EXPECT_EQ(book_.find("111")->behaviour, Behaviour::Busy);
    EXPECT_EQ(book_.find("1345")->behaviour, Behaviour::Congestion);
    EXPECT_EQ(book_.find("1445")->behaviour, Behaviour::Sit);
    EXPECT_EQ(book_.find("13*5")->behaviour, Behaviour::Unreachable) << "? is a digit only";
    EXPECT_EQ(book_.find("999")->behaviour, Behaviour::Unreachable);
    EXPECT_TRUE(book_.isPrefixOfLonger("111"));
    EXPECT_TRUE(book_.isPrefixOfLonger("13")) << "a pattern is longer";
    EXPECT_FALSE(book_.isPrefixOfLonger("1112"));
    EXPECT_FALSE(book_.isPrefixOfLonger("1345"));
}

// The second argument counts calls to that number from 0. An index past the end of the then list,
// such as 7 on a three-step line, gets the last step.
TEST_F(BookFile, LaterCallsFollowTheThenListAndTheLastRepeats) {
    ASSERT_TRUE(book_.loadFile(write("5 busy then noanswer then answer 10\n")));
    EXPECT_EQ(book_.find("5", 0)->behaviour, Behaviour::Busy);
    EXPECT_EQ(book_.find("5", 1)->behaviour, Behaviour::NoAnswer);
    EXPECT_EQ(book_.find("5", 2)->behaviour, Behaviour::Answer);
    EXPECT_EQ(book_.find("5", 7)->behaviour, Behaviour::Answer);
}

// A defaults line applies to number lines even when it stands after them, and a number's own
// options win over it. So number 2 keeps polarity on and, with echo off, has no echo level.
// defaults() returns the options the file set.
TEST_F(BookFile, DefaultsHoldForEveryLineWhereverTheyStand) {
    ASSERT_TRUE(book_.loadFile(write("1 answer 0\n2 answer 0 polarity on echo off\n"
                                     "defaults polarity off echo -24 pdd 1500\n")));
    EXPECT_FALSE(book_.find("1")->polarity);
    EXPECT_EQ(book_.find("1")->echoDb, -24.0);
    EXPECT_EQ(book_.find("1")->postDialMillis, 1500u);
    EXPECT_TRUE(book_.find("2")->polarity);
    EXPECT_FALSE(book_.find("2")->echoDb);
    EXPECT_EQ(book_.defaults().echoDb, -24.0);
}

struct FileError {
    const char* text;
    const char* message;
};

class BookErrors : public BookFile, public ::testing::WithParamInterface<FileError> {};

// The message is the file path followed by the line number and reason. The failed load leaves the
// book without even the valid first line.
TEST_P(BookErrors, NameTheFileAndLine) {
    std::string path = write(GetParam().text);
    std::string error;
    EXPECT_FALSE(book_.loadFile(path, &error));
    EXPECT_EQ(error, path + GetParam().message);
    EXPECT_FALSE(book_.find("111")) << "nothing of a wrong file is kept";
}

// In the first file 'not' is taken as the number and 'a' as its behaviour, so the error names 'a'.
// The comment line still counts toward the line number.
INSTANTIATE_TEST_SUITE_P(
    Files, BookErrors,
    ::testing::Values(FileError{"111 busy\n# fine\nnot a line\n", " line 3: unknown behaviour 'a'"},
                      FileError{"111 busy\ndefaults key 1@0\n",
                                " line 2: 'key' belongs on a number's line, not on a defaults "
                                "line"},
                      FileError{"111 busy hangup\n", " line 1: 'hangup' needs a value"}));

// An unreadable file gives a message without any line number.
TEST_F(BookFile, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(book_.loadFile("/nonexistent/scenario.txt", &error));
    EXPECT_EQ(error, "the scenario file /nonexistent/scenario.txt cannot be read");
}

} // namespace
