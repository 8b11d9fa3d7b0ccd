/*
 * Parses the text that tells the simulated far end how to treat calls to a number. The text is a
 * number, then one call per attempt, separated by "then". Each call is a behaviour word followed
 * by option/value pairs. Each call starts as a copy of the defaults; its options overwrite fields
 * or, for keys, append to them. Parsing stops at the first bad word and leaves a message in error.
 * parseDefaults reads the same option pairs but refuses key and hangup.
 */
#include "carddriver/CallScenario.h"

#include <cstdlib>
#include <sstream>

namespace carddriver {
namespace {

// Accepts plain digits only, nine at most, so the value stays at or below 999,999,999 and fits the
// 32-bit result. Signs, spaces and empty text are refused.
std::optional<uint32_t> millisOf(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<uint32_t>(std::stoul(text));
}

bool isKeyText(const std::string& keys) {
    return !keys.empty() && keys.find_first_not_of("0123456789*#ABCD") == std::string::npos;
}

// A level in dB below the caller's own: "-20", "-6.5".
std::optional<double> decibelsOf(const std::string& text) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Accepts 0 down to -90 only. !(value <= 0.0) also refuses NaN, and the *end test refuses
    // trailing text such as "-6dB".
    if (text.empty() || *end != '\0' || !(value <= 0.0) || value < -90.0)
        return std::nullopt;
    return value;
}

using Behaviour = CallScenario::Behaviour;

// The words that follow the number, split into one list per call at "then".
std::vector<std::vector<std::string>> callsOf(std::istringstream& in) {
    // Starts with one list, so a line with only a number yields one empty call, which parseCall
    // refuses. "a then then b" likewise leaves an empty middle call.
    std::vector<std::vector<std::string>> calls(1);
    for (std::string word; in >> word;) {
        if (word == "then")
            calls.emplace_back();
        else
            calls.back().push_back(word);
    }
    return calls;
}

// Applies option `word` with `argument`; keys and hang-ups belong to one
// number, so a defaults line may not carry them.
bool applyOption(const std::string& word, const std::string& argument, CallScenario& scenario,
                 bool defaultsLine, std::string& error) {
    if (defaultsLine && (word == "key" || word == "hangup")) {
        error = "'" + word + "' belongs on a number's line, not on a defaults line";
        return false;
    }
    if (word == "key") {
        // Example: "12#@speech500" gives keys "12#", afterSpeech true and 500 ms; "12#@500" gives
        // the same without afterSpeech.
        size_t at = argument.find('@');
        if (at == std::string::npos) {
            error = "key needs KEYS@MS or KEYS@speechMS, not '" + argument + "'";
            return false;
        }
        CallScenario::KeyPress press;
        press.keys = argument.substr(0, at);
        std::string when = argument.substr(at + 1);
        // An rfind at position 0 tests only whether the text starts with the word.
        if (when.rfind("speech", 0) == 0) {
            press.afterSpeech = true;
            when = when.substr(6);
        }
        auto value = millisOf(when);
        if (!value || !isKeyText(press.keys)) {
            error = "key needs KEYS@MS or KEYS@speechMS, not '" + argument + "'";
            return false;
        }
        press.atMillis = *value;
        scenario.keys.push_back(press);
        return true;
    }
    if (word == "hangup") {
        // "ring4000" sets hangUpWhileRingingMillis to 4000; a plain "4000" sets hangUpAfterMillis
        // instead.
        bool ringing = argument.rfind("ring", 0) == 0;
        auto value = millisOf(ringing ? argument.substr(4) : argument);
        if (!value) {
            error = "hangup needs MS or ringMS, not '" + argument + "'";
            return false;
        }
        (ringing ? scenario.hangUpWhileRingingMillis : scenario.hangUpAfterMillis) = *value;
        return true;
    }
    if (word == "pdd" || word == "greeting") {
        auto value = millisOf(argument);
        if (!value) {
            error = word + " needs milliseconds, not '" + argument + "'";
            return false;
        }
        (word == "pdd" ? scenario.postDialMillis : scenario.greetingMillis) = *value;
        return true;
    }
    if (word == "polarity") {
        if (argument != "on" && argument != "off") {
            error = "polarity is on or off, not '" + argument + "'";
            return false;
        }
        scenario.polarity = argument == "on";
        return true;
    }
    if (word == "echo") {
        if (argument == "off") {
            scenario.echoDb.reset();
            return true;
        }
        auto value = decibelsOf(argument);
        if (!value) {
            error = "echo is off or a level from 0 down to -90 dB, not '" + argument + "'";
            return false;
        }
        scenario.echoDb = value;
        return true;
    }
    error = "unknown word '" + word + "'";
    return false;
}

bool applyOptions(const std::vector<std::string>& words, size_t from, CallScenario& scenario,
                  bool defaultsLine, std::string& error) {
    // Words are read in pairs starting at `from`; a last word with no partner has no value and is
    // an error.
    for (size_t i = from; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) {
            error = "'" + words[i] + "' needs a value";
            return false;
        }
        if (!applyOption(words[i], words[i + 1], scenario, defaultsLine, error))
            return false;
    }
    return true;
}

bool parseCall(const std::vector<std::string>& words, CallScenario& scenario, std::string& error) {
    if (words.empty()) {
        error = "a behaviour is missing";
        return false;
    }
    const std::string& behaviour = words[0];
    size_t options = 1;
    // Only answer takes a value of its own, the ringing time, so its options start one word later:
    // in "answer 3000 pdd 200" they begin at pdd.
    if (behaviour == "answer") {
        auto value = words.size() > 1 ? millisOf(words[1]) : std::nullopt;
        if (!value) {
            error = "answer needs the milliseconds of ringing before the answer";
            return false;
        }
        scenario.behaviour = Behaviour::Answer;
        scenario.answerAfterMillis = *value;
        options = 2;
    } else if (behaviour == "busy") {
        scenario.behaviour = Behaviour::Busy;
    } else if (behaviour == "noanswer") {
        scenario.behaviour = Behaviour::NoAnswer;
    } else if (behaviour == "unreachable") {
        scenario.behaviour = Behaviour::Unreachable;
    } else if (behaviour == "congestion") {
        scenario.behaviour = Behaviour::Congestion;
    } else if (behaviour == "sit") {
        scenario.behaviour = Behaviour::Sit;
    } else {
        error = "unknown behaviour '" + behaviour + "'";
        return false;
    }
    return applyOptions(words, options, scenario, false, error);
}

} // namespace

// Example: "555 busy then answer 2000" gives number 555 with two calls, a busy one and one
// answered after 2000 ms, each built on its own copy of defaults.
std::optional<CallScenario::Line> CallScenario::parseCalls(const std::string& text,
                                                           const CallScenario& defaults,
                                                           std::string& error) {
    std::istringstream in(text);
    Line line;
    // A blank line has no number and is an error here; CallScenarioBook skips such lines before
    // calling.
    if (!(in >> line.number)) {
        error = "empty line";
        return std::nullopt;
    }
    for (const auto& words : callsOf(in)) {
        CallScenario scenario = defaults;
        if (!parseCall(words, scenario, error))
            return std::nullopt;
        line.calls.push_back(std::move(scenario));
    }
    return line;
}

bool CallScenario::parseDefaults(const std::string& options, CallScenario& scenario,
                                 std::string& error) {
    std::istringstream in(options);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return applyOptions(words, 0, scenario, true, error);
}

std::optional<std::pair<std::string, CallScenario>>
CallScenario::parseLine(const std::string& text) {
    std::string error;
    // Parses without defaults and keeps only the first call, which exists whenever parsing
    // succeeded. The error text is dropped, so a bad line just gives no result.
    auto line = parseCalls(text, CallScenario{}, error);
    if (!line)
        return std::nullopt;
    return std::make_pair(line->number, line->calls.front());
}

} // namespace carddriver
