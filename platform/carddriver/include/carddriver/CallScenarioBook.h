#pragma once
#include "carddriver/CallScenario.h"

#include <map>
#include <string>
#include <vector>

namespace carddriver {

// The scenarios of a file, by number.
//
// Scenario file: one number a line (see CallScenario.h for the words of a
// line); blank lines and lines starting with '#' are skipped.
//
//   <number>  the digits dialled; '?' stands for any one digit, so
//             "139???????1" covers every 11-digit number starting with 139
//             and ending in 1; "*" alone covers every number not otherwise listed
//   defaults <options>   pdd, greeting, polarity and echo for every line of
//             the file that does not set them itself, wherever it stands
//
// A listed number wins over a pattern, patterns are tried in file order, and
// "*" comes last.
class CallScenarioBook {
public:
    // Reads `path`; false with `error` ("<path> line <n>: <reason>") when the
    // file cannot be read or a line does not parse. Nothing is kept then.
    bool loadFile(const std::string& path, std::string* error = nullptr);
    void add(const std::string& number, CallScenario scenario);
    void addCalls(const std::string& number, std::vector<CallScenario> calls);
    // The scenario of call `attempt` (0 the first) to `number`: the last one
    // listed serves every later call.
    const CallScenario* find(const std::string& number, int attempt = 0) const;
    // True when some listed number or pattern is longer and starts with `digits`.
    bool isPrefixOfLonger(const std::string& digits) const;
    // The file's defaults: they hold on a line before its number is known.
    const CallScenario& defaults() const { return defaults_; }

private:
    static bool matches(const std::string& pattern, const std::string& digits, bool prefixOnly);
    const std::vector<CallScenario>* callsOf(const std::string& number) const;

    std::map<std::string, std::vector<CallScenario>> byNumber_;
    std::vector<std::pair<std::string, std::vector<CallScenario>>> patterns_;
    CallScenario defaults_;
};

} // namespace carddriver
