/*
 * Turns the modem's byte stream for one command into an outcome, information lines and an error
 * code. feed() splits the bytes into lines at CR or LF and also spots the prompt, which has no
 * line end. takeLine() drops echoes, blank lines and unsolicited reports, then classifies what
 * remains. Once the outcome is set, feed() ignores further bytes.
 */
#include "ModemAnswer.h"

#include <array>
#include <charconv>

namespace smsmodem {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reports a modem sends whenever something happens; they can land in the
// middle of any answer and say nothing about the command.
bool unsolicited(std::string_view line) {
    // A "^" prefix catches any report that starts with a caret.
    static constexpr std::array<std::string_view, 8> prefixes{
        "RING", "+CMTI:", "+CDSI:", "+CDS:", "+CMT:", "+CBM:", "+CREG:", "^"};
    for (std::string_view prefix : prefixes)
        if (line.starts_with(prefix))
            return true;
    return false;
}

// Returns -1 unless everything after the prefix, with blanks trimmed, is one integer. "+CMS ERROR:
// 500" gives 500, while "+CMS ERROR: 5x" gives -1.
int numberAfter(std::string_view line, std::string_view prefix) {
    const std::string_view rest = trimmed(line.substr(prefix.size()));
    int value = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return error == std::errc() && end == rest.data() + rest.size() ? value : -1;
}

} // namespace

ModemAnswer::ModemAnswer(std::string command, bool expectPrompt)
    : command_(std::move(command)), expectPrompt_(expectPrompt) {}

void ModemAnswer::feed(std::string_view bytes) {
    for (char c : bytes) {
        // Bytes after the final result in the same chunk are dropped, including the space after ">
        // ".
        if (complete())
            return;
        if (c == '\r' || c == '\n') {
            if (!partial_.empty())
                takeLine(partial_);
            partial_.clear();
            continue;
        }
        partial_.push_back(c);
        // Checked on every byte, so ">" is recognised before any line end arrives. A ">" inside a
        // longer line does not match.
        if (expectPrompt_ && partial_ == ">")
            outcome_ = Outcome::Prompt;
    }
}

void ModemAnswer::takeLine(std::string_view raw) {
    const std::string_view line = trimmed(raw);
    // Echo matching compares the trimmed line with the command exactly, so an echo that differs in
    // case counts as an information line.
    if (line.empty() || line == command_ || unsolicited(line))
        return;
    static constexpr std::string_view cms = "+CMS ERROR:";
    static constexpr std::string_view cme = "+CME ERROR:";
    if (line == "OK") {
        outcome_ = Outcome::Ok;
    } else if (line == "ERROR" || line == "NO CARRIER" || line == "COMMAND NOT SUPPORT") {
        outcome_ = Outcome::Error;
    } else if (line.starts_with(cms)) {
        outcome_ = Outcome::CmsError;
        errorCode_ = numberAfter(line, cms);
    } else if (line.starts_with(cme)) {
        outcome_ = Outcome::CmeError;
        errorCode_ = numberAfter(line, cme);
    } else {
        lines_.emplace_back(line);
    }
}

} // namespace smsmodem
