/*
 * Plays a GSM modem on a pseudo-terminal for tests of the library. open() creates the terminal
 * pair, and run() then reads bytes from the master end. Those bytes become command lines for
 * command() or, after a successful AT+CMGS, a hex PDU for pdu(); both reply through answer(). The
 * per-step counts in seen_ let failHere() fail a chosen step on a chosen occurrence. A hang-up
 * failure ends run() with both ends closed.
 */
#include "ModemSimulator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace smsmodem {

namespace {

// Ctrl-Z submits the PDU being collected, while Escape drops it without any answer.
constexpr char kCtrlZ = '\x1A';
constexpr char kEscape = '\x1B';

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Gives the value of one hex digit in either case, or -1, so pdu() can reject non-hex input with
// the same call.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// run() sets both descriptors to -1 after a hang-up, so only descriptors still open are closed
// here.
ModemSimulator::~ModemSimulator() {
    if (master_ >= 0)
        ::close(master_);
    if (keepSlave_ >= 0)
        ::close(keepSlave_);
}

// The caller must call this before run(), because run() polls master_.
std::string ModemSimulator::open() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        return "";
    const char* name = ptsname(master_);
    if (name == nullptr)
        return "";
    const std::string path = name;
    // Holding the slave open keeps the master from reporting a hang-up
    // between the library's connections; raw mode keeps the line
    // discipline from echoing or translating on the modem's behalf.
    keepSlave_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keepSlave_ < 0)
        return "";
    termios settings{};
    if (tcgetattr(keepSlave_, &settings) != 0)
        return "";
    // Raw mode on the slave stops the line discipline from echoing or translating CR for the
    // library's connections.
    cfmakeraw(&settings);
    if (tcsetattr(keepSlave_, TCSANOW, &settings) != 0)
        return "";
    return path;
}

// Loops until the whole text is written and retries on EINTR. It gives up silently on an error or
// a zero-byte write, so a vanished peer only loses the reply.
void ModemSimulator::answer(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(master_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

// Appends one line per call and opens and closes the file each time, so a test can read every line
// written so far. An empty file name turns recording off.
void ModemSimulator::record(const std::string& file, const std::string& line) {
    if (file.empty())
        return;
    if (FILE* out = std::fopen(file.c_str(), "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

// Counts every arrival of the step, even when it does not fail. With a FailAt of {"CMGS", Cms, 2},
// the first AT+CMGS succeeds and the second gets "+CMS ERROR: 500". The first matching entry wins.
bool ModemSimulator::failHere(const std::string& step) {
    const int count = ++seen_[step];
    for (const FailAt& failing : options_.failures) {
        if (failing.step != step || failing.occurrence != count)
            continue;
        switch (failing.failure) {
        case Failure::Cms:
            answer("\r\n+CMS ERROR: 500\r\n");
            break;
        case Failure::Error:
            answer("\r\nERROR\r\n");
            break;
        case Failure::Silent:
            break;
        case Failure::Hangup:
            // Only sets the flag. run() stops after the current byte and closes both ends.
            hungUp_ = true;
            break;
        }
        return true;
    }
    return false;
}

void ModemSimulator::command(const std::string& raw) {
    // Records the line as received, before it is upper-cased, so a test can check the exact case
    // the library sent.
    record(options_.commandFile, raw);
    const std::string line = upper(raw);
    const std::string ok = "\r\nOK\r\n";
    if (line == "AT") {
        if (!failHere("AT"))
            answer(ok);
    } else if (line == "ATE0" || line == "ATE1") {
        // ATE0 and ATE1 share one failure step and one count.
        if (!failHere("ATE0")) {
            options_.echo = line == "ATE1";
            answer(ok);
        }
    } else if (line == "AT+CGMI") {
        if (!failHere("CGMI"))
            answer("\r\n" + options_.maker + "\r\n" + ok);
    } else if (line == "AT+CGMM") {
        if (!failHere("CGMM"))
            answer("\r\n" + options_.model + "\r\n" + ok);
    } else if (line.starts_with("AT+CMGF=")) {
        if (!failHere("CMGF")) {
            // PDU mode is on only for exactly "AT+CMGF=0". Any other value turns it off, and a
            // later AT+CMGS then gets ERROR.
            pduMode_ = line == "AT+CMGF=0";
            answer(ok);
        }
    } else if (line.starts_with("AT+CSCA=")) {
        if (!failHere("CSCA"))
            answer(ok);
    } else if (line.starts_with("AT+CMGS=")) {
        // The failure check runs before the argument is checked, so a failing CMGS step fires even
        // on a malformed command.
        if (failHere("CMGS"))
            return;
        const std::string length = line.substr(8);
        if (!pduMode_ || length.empty() || !std::all_of(length.begin(), length.end(), [](char c) {
                return c >= '0' && c <= '9';
            })) {
            answer("\r\nERROR\r\n");
            return;
        }
        // Only digits reach this point, after the 8 characters of "AT+CMGS=". pdu() later checks
        // the PDU length against this value.
        expectedOctets_ = std::stoi(length);
        awaitingPdu_ = true;
        // The prompt has no line end. The next bytes arrive through the awaitingPdu_ branch of
        // run().
        answer("\r\n> ");
    } else {
        answer("\r\nERROR\r\n");
    }
}

void ModemSimulator::pdu(const std::string& hex) {
    record(options_.pduFile, hex);
    if (failHere("PDU"))
        return;
    // The length given to AT+CMGS counts the TPDU only, not the
    // service-centre address in front of it.
    bool wellFormed = hex.size() >= 2 && hex.size() % 2 == 0 &&
                      std::all_of(hex.begin(), hex.end(), [](char c) { return hexValue(c) >= 0; });
    // The first octet gives the length of the service-centre address. With "00" and 20 hex digits
    // there are 10 octets, and 10 - 1 - 0 must equal the AT+CMGS length, so 9 passes.
    if (wellFormed) {
        const int centreOctets = hexValue(hex[0]) * 16 + hexValue(hex[1]);
        wellFormed = static_cast<int>(hex.size() / 2) - 1 - centreOctets == expectedOctets_;
    }
    if (!wellFormed) {
        // An odd length, a non-hex character or a length mismatch all give the same CMS error 304.
        answer("\r\n+CMS ERROR: 304\r\n");
        return;
    }
    // Message references start at 1 and count up only for accepted PDUs.
    answer("\r\n+CMGS: " + std::to_string(nextReference_++) + "\r\n\r\nOK\r\n");
}

// Returns 0 after a hang-up failure, or 1 when poll or read fails or the master reads end of file.
int ModemSimulator::run() {
    while (!hungUp_) {
        // The poll has no timeout, so the loop waits indefinitely for the library's next bytes.
        pollfd waiting{master_, POLLIN, 0};
        if (poll(&waiting, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        char buffer[512];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return 1;
        for (ssize_t i = 0; i < got && !hungUp_; ++i) {
            const char c = buffer[i];
            // While a PDU is collected, bytes are never echoed and CR or LF are dropped, so a line
            // break inside the hex does not count toward its length.
            if (awaitingPdu_) {
                if (c == kCtrlZ || c == kEscape) {
                    awaitingPdu_ = false;
                    const std::string hex = input_;
                    input_.clear();
                    // Escape ends collection with no reply, the same as a modem aborting the send.
                    if (c == kCtrlZ)
                        pdu(hex);
                } else if (c != '\r' && c != '\n') {
                    input_.push_back(c);
                }
                continue;
            }
            // Echo happens byte by byte as input arrives, before the line is complete, as a real
            // modem echoes.
            if (options_.echo)
                answer(std::string(1, c));
            // Only CR ends a command, and LF is ignored. Blank lines produce no answer at all.
            if (c == '\r') {
                if (!input_.empty())
                    command(input_);
                input_.clear();
            } else if (c != '\n') {
                input_.push_back(c);
            }
        }
    }
    // Hanging up: both ends close, as when a USB modem is pulled out.
    ::close(master_);
    master_ = -1;
    ::close(keepSlave_);
    keepSlave_ = -1;
    return 0;
}

} // namespace smsmodem
