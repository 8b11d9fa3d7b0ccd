#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace carddriver {

// How the simulated exchange treats one call to a number.
//
// Scenario line (the file format is described in CallScenarioBook.h):
//
//     <number> <behaviour> [<option>]... [then <behaviour> [<option>]...]...
//
//   <behaviour>  "answer <ms>"   ring back, answer <ms> after the number is complete
//                "busy"          busy tone, 450 Hz 350 ms on / 350 ms off
//                "noanswer"      ring back until the caller hangs up
//                "unreachable"   silence
//                "congestion"    congestion tone, 450 Hz 700 ms on / 700 ms off
//                "sit"           special information tone: 950, 1400, 1800 Hz,
//                                330 ms each, then 1 s of silence, repeated
//   options      key K@T         after the answer the callee presses the keys K
//                                (each 100 ms, 100 ms apart) T ms after the
//                                answer; K@speechT once T ms of the caller's
//                                speech have been heard
//                hangup <ms>     the callee hangs up <ms> after answering
//                hangup ring<ms> the callee hangs up <ms> into the ringing
//                pdd <ms>        silence between the end of dialling and the behaviour
//                greeting <ms>   the callee speaks for <ms> right after answering
//                polarity on|off whether answer and hang-up reverse the line
//                echo <dB>|off   the line returns the caller's own audio at <dB>
//   then         the next call to the number behaves as the words after it;
//                the last behaviour serves every later call
//
// Example: "13800000001 busy then answer 3000 key 1@speech2000 hangup 30000".
struct CallScenario {
    enum class Behaviour { Answer, Busy, NoAnswer, Unreachable, Congestion, Sit };
    struct KeyPress {
        std::string keys;
        uint32_t atMillis = 0;
        bool afterSpeech = false;
    };

    Behaviour behaviour = Behaviour::Unreachable;
    uint32_t answerAfterMillis = 0;
    std::vector<KeyPress> keys;
    std::optional<uint32_t> hangUpAfterMillis;
    std::optional<uint32_t> hangUpWhileRingingMillis;
    uint32_t postDialMillis = 0;
    uint32_t greetingMillis = 0;
    bool polarity = true;
    std::optional<double> echoDb;

    // One line of a scenario file: the number and its first call; nullopt
    // when the line does not parse.
    static std::optional<std::pair<std::string, CallScenario>> parseLine(const std::string& line);

    // One line: the number and the behaviour of each successive call, every
    // one starting from `defaults`. On failure `error` says what is wrong.
    struct Line {
        std::string number;
        std::vector<CallScenario> calls;
    };
    static std::optional<Line> parseCalls(const std::string& line, const CallScenario& defaults,
                                          std::string& error);

    // The options of a "defaults" line applied to `scenario`; only pdd,
    // greeting, polarity and echo belong there.
    static bool parseDefaults(const std::string& options, CallScenario& scenario,
                              std::string& error);
};

} // namespace carddriver
