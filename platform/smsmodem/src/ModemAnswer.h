#pragma once
// What the modem said in answer to one command. Bytes arrive in arbitrary
// pieces; the answer is complete at its final result line, or, for a command
// that waits for message data, at the "> " prompt, which has no line end.
#include <string>
#include <string_view>
#include <vector>

namespace smsmodem {

class ModemAnswer {
public:
    enum class Outcome { Pending, Ok, Error, CmsError, CmeError, Prompt };

    // `command` is the command line as sent, without its CR, so that an echo
    // of it is not taken for information.
    ModemAnswer(std::string command, bool expectPrompt);

    void feed(std::string_view bytes);

    Outcome outcome() const { return outcome_; }
    bool complete() const { return outcome_ != Outcome::Pending; }
    // The information lines between the echo and the final result.
    const std::vector<std::string>& lines() const { return lines_; }
    // The number after "+CMS ERROR:" / "+CME ERROR:", or -1.
    int errorCode() const { return errorCode_; }

private:
    void takeLine(std::string_view line);

    std::string command_;
    bool expectPrompt_;
    std::string partial_;
    std::vector<std::string> lines_;
    Outcome outcome_ = Outcome::Pending;
    int errorCode_ = -1;
};

} // namespace smsmodem
