/*
 * Holds the call scenarios by dialled number and says which scenario applies to a given attempt.
 * Exact numbers sit in a sorted map and numbers with '?' digits in an ordered list of patterns.
 * "*" is the catch-all, kept in the map. loadFile reads a whole scenario file and replaces the
 * book only when every line parses; add and addCalls put entries in directly. isPrefixOfLonger
 * tells whether more digits could still reach a longer entry.
 */
#include "carddriver/CallScenarioBook.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace carddriver {
namespace {

std::string firstWordOf(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word;
}

} // namespace

bool CallScenarioBook::loadFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    std::ifstream in(path);
    if (!in)
        return fail("the scenario file " + path + " cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    // Defaults hold for every line, so they are read first.
    CallScenario defaults;
    std::string reason;
    // Defaults lines are applied one after another onto the same defaults. A defaults line placed
    // after a number's line still holds for that number.
    for (size_t n = 0; n < lines.size(); ++n) {
        if (firstWordOf(lines[n]) != "defaults")
            continue;
        // Eight is the length of "defaults". Since it is the first word, find lands on it, and the
        // options are the rest of the line.
        std::string options = lines[n].substr(lines[n].find("defaults") + 8);
        if (!CallScenario::parseDefaults(options, defaults, reason))
            return fail(path + " line " + std::to_string(n + 1) + ": " + reason);
    }
    std::map<std::string, std::vector<CallScenario>> byNumber;
    std::vector<std::pair<std::string, std::vector<CallScenario>>> patterns;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string first = firstWordOf(lines[n]);
        // Blank lines, lines whose first word starts with '#', and the defaults lines already read
        // are skipped.
        if (first.empty() || first[0] == '#' || first == "defaults")
            continue;
        auto line = CallScenario::parseCalls(lines[n], defaults, reason);
        if (!line)
            return fail(path + " line " + std::to_string(n + 1) + ": " + reason);
        // A repeated exact number replaces the earlier line. Patterns are kept in file order, and
        // the first match wins.
        if (line->number != "*" && line->number.find('?') != std::string::npos)
            patterns.emplace_back(line->number, std::move(line->calls));
        else
            byNumber[line->number] = std::move(line->calls);
    }
    // The book changes only here, after every line has parsed, so a failing file leaves it as it
    // was.
    byNumber_ = std::move(byNumber);
    patterns_ = std::move(patterns);
    defaults_ = defaults;
    return true;
}

void CallScenarioBook::add(const std::string& number, CallScenario scenario) {
    addCalls(number, {std::move(scenario)});
}

void CallScenarioBook::addCalls(const std::string& number, std::vector<CallScenario> calls) {
    if (calls.empty())
        return;
    if (number != "*" && number.find('?') != std::string::npos)
        patterns_.emplace_back(number, std::move(calls));
    else
        byNumber_[number] = std::move(calls);
}

bool CallScenarioBook::matches(const std::string& pattern, const std::string& digits,
                               bool prefixOnly) {
    // '?' stands for any one digit. With prefixOnly the digits may be shorter than the pattern,
    // and only their length is compared: "12" passes against "1?34".
    if (prefixOnly ? digits.size() > pattern.size() : digits.size() != pattern.size())
        return false;
    for (size_t i = 0; i < digits.size(); ++i)
        if (pattern[i] != digits[i] && !(pattern[i] == '?' && digits[i] >= '0' && digits[i] <= '9'))
            return false;
    return true;
}

// Lookup order: the exact number, then patterns in the order added, then "*".
const std::vector<CallScenario>* CallScenarioBook::callsOf(const std::string& number) const {
    if (auto it = byNumber_.find(number); it != byNumber_.end())
        return &it->second;
    for (const auto& [pattern, calls] : patterns_)
        if (matches(pattern, number, false))
            return &calls;
    if (auto it = byNumber_.find("*"); it != byNumber_.end())
        return &it->second;
    return nullptr;
}

const CallScenario* CallScenarioBook::find(const std::string& number, int attempt) const {
    const std::vector<CallScenario>* calls = callsOf(number);
    if (!calls)
        return nullptr;
    // Attempts past the last call reuse the last one: with two calls, attempt 5 gets index 1. A
    // negative attempt gets the first.
    size_t index = attempt < 0 ? 0 : static_cast<size_t>(attempt);
    return &(*calls)[std::min(index, calls->size() - 1)];
}

bool CallScenarioBook::isPrefixOfLonger(const std::string& digits) const {
    // Map keys that start with digits sort together from lower_bound on, so the scan stops at the
    // first key without that start. An entry equal to digits itself does not count.
    for (auto it = byNumber_.lower_bound(digits); it != byNumber_.end(); ++it) {
        if (it->first.compare(0, digits.size(), digits) != 0)
            break;
        if (it->first.size() > digits.size())
            return true;
    }
    for (const auto& entry : patterns_)
        if (entry.first.size() > digits.size() && matches(entry.first, digits, true))
            return true;
    return false;
}

} // namespace carddriver
