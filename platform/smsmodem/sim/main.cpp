// sms-modem-sim: a GSM modem on a pseudo-terminal, for tests and for trying
// the modem window without hardware. Prints the terminal's path as its first
// line, then serves until hung up or killed.
#include "ModemSimulator.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using smsmodem::ModemSimulator;

namespace {

// Shown on stderr for any unknown option, for an option without its value, and for a malformed
// --fail.
const char* const kUsage =
    "usage: sms-modem-sim [--pdus FILE] [--commands FILE] [--maker TEXT] [--model TEXT]\n"
    "                     [--echo] [--fail STEP:HOW[:N]]...\n"
    "  STEP: AT ATE0 CGMI CGMM CMGF CSCA CMGS PDU   HOW: cms error silent hangup\n"
    "  N: fail the N-th time the step comes (default 1)\n";

// Parses STEP:HOW[:N]. "CMGS:cms:2" becomes step CMGS, failure Cms, occurrence 2, and "PDU:hangup"
// defaults to occurrence 1. The step is not checked against the list, so a misspelt step never
// fires.
std::optional<ModemSimulator::FailAt> failAt(const std::string& text) {
    const auto first = text.find(':');
    if (first == std::string::npos)
        return std::nullopt;
    const auto second = text.find(':', first + 1);
    ModemSimulator::FailAt failing{text.substr(0, first), ModemSimulator::Failure::Cms, 1};
    const std::string how = text.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (how == "cms")
        failing.failure = ModemSimulator::Failure::Cms;
    else if (how == "error")
        failing.failure = ModemSimulator::Failure::Error;
    else if (how == "silent")
        failing.failure = ModemSimulator::Failure::Silent;
    else if (how == "hangup")
        failing.failure = ModemSimulator::Failure::Hangup;
    else
        return std::nullopt;
    if (second != std::string::npos) {
        // atoi reads leading digits only: "2x" gives 2, while "x" gives 0 and is rejected below.
        failing.occurrence = std::atoi(text.c_str() + second + 1);
        if (failing.occurrence < 1)
            return std::nullopt;
    }
    return failing;
}

} // namespace

int main(int argc, char** argv) {
    ModemSimulator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the usage branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "--echo") {
            options.echo = true;
        } else if (arg == "--pdus" && hasValue) {
            options.pduFile = argv[++i];
        } else if (arg == "--commands" && hasValue) {
            options.commandFile = argv[++i];
        } else if (arg == "--maker" && hasValue) {
            options.maker = argv[++i];
        } else if (arg == "--model" && hasValue) {
            options.model = argv[++i];
        } else if (arg == "--fail" && hasValue) {
            const auto failing = failAt(argv[++i]);
            if (!failing) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            options.failures.push_back(*failing);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Exit codes: 2 for usage, 1 when the pseudo-terminal cannot be set up or fails later, and
    // run()'s result otherwise.
    ModemSimulator simulator(options);
    const std::string path = simulator.open();
    if (path.empty()) {
        std::perror("sms-modem-sim: pseudo-terminal");
        return 1;
    }
    // Printing the path and flushing stdout before run() blocks lets a parent reading a pipe learn
    // the device to open.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    return simulator.run();
}
