/*
 * Runs sipp as a caller or callee: the constructor tries ports until sipp starts, command() turns
 * SipPeerOptions into sipp's argument list, and start() launches it through ChildProcess and waits
 * until its port is bound. The command line is kept in command_ for error messages, and the logs
 * stay in the ScratchFolder after stop().
 */
#include "SipPeer.h"

#include "LoopbackPort.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace sipcard::test {

namespace {

// sipp's exit code when its port is taken (EADDRINUSE).
constexpr int addressInUse = 254;
constexpr auto startTimeout = std::chrono::seconds(10);

} // namespace

std::string SipPeer::scenarioPath(const std::string& name) {
    // An absolute path is used as is; any other name is taken relative to SIPCARD_PEERS_DIR.
    if (!name.empty() && name.front() == '/')
        return name;
    return std::string(SIPCARD_PEERS_DIR) + "/" + name;
}

SipPeer::SipPeer(SipPeerOptions options) : options_(std::move(options)), folder_("sipp") {
    const bool choosePort = options_.port == 0;
    // A chosen port is redrawn after sipp reports it in use or does not bind in time, up to ten
    // times; a fixed port has one attempt.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (start(choosePort ? freeLoopbackPort() : options_.port))
            return;
        if (!choosePort)
            break;
    }
    // start() throws on its own when sipp ends at once for another reason, so here every attempt
    // found its port taken or unbound within 10 s.
    const std::string errors = errorLog();
    stop();
    throw std::runtime_error("sipp did not start: " + commandLine() + "\n" + errors);
}

SipPeer::~SipPeer() {
    stop();
}

std::vector<std::string> SipPeer::command(int port) const {
    // -l defaults to `calls`: calls = 8 with limit = 0 gives -l 8, all calls at once.
    std::vector<std::string> words{
        "sipp",
        "-sf",
        scenarioPath(options_.scenario),
        "-i",
        "127.0.0.1",
        "-p",
        std::to_string(port),
        "-m",
        std::to_string(options_.calls),
        "-l",
        std::to_string(options_.limit > 0 ? options_.limit : options_.calls),
        "-nostdin",
        "-trace_msg",
        "-message_file",
        folder_.file("messages.log").string(),
        "-trace_err",
        "-error_file",
        folder_.file("errors.log").string(),
        "-trace_logs",
        "-log_file",
        folder_.file("actions.log").string()};
    if (options_.tcp) {
        words.insert(words.end(), {"-t", "t1"});
    }
    for (const auto& [name, value] : options_.variables)
        words.insert(words.end(), {"-set", name, value});
    for (const auto& [name, value] : options_.keys)
        words.insert(words.end(), {"-key", name, value});
    // Extra arguments come after the option pairs; the remote address is pushed last as sipp's
    // positional argument.
    words.insert(words.end(), options_.arguments.begin(), options_.arguments.end());
    if (!options_.remote.empty())
        words.push_back(options_.remote);
    return words;
}

bool SipPeer::start(int port) {
    port_ = port;
    // Assigning process_ destroys the previous attempt's ChildProcess, which stops that sipp.
    command_ = command(port);
    process_ = std::make_unique<ChildProcess>(command_, folder_.path(), folder_.file("screen.log"),
                                              folder_.file("stderr.log"));
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // waitForExit(0) checks once without waiting.
        if (auto code = process_->waitForExit(0)) {
            // Returning false sends the constructor on to another port when it chose one.
            if (*code == addressInUse)
                return false;
            // A caller may be done before its port was ever looked at.
            if (!options_.remote.empty())
                return true;
            const std::string errors = errorLog();
            throw std::runtime_error("sipp ended at once with " + std::to_string(*code) + ": " +
                                     commandLine() + "\n" + errors);
        }
        // Listening is judged on the transport sipp was given, TCP or UDP.
        if (loopbackPortBound(port, options_.tcp))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string SipPeer::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string SipPeer::uri(const std::string& number) const {
    return "sip:" + number + "@" + address();
}

std::optional<int> SipPeer::waitForExit(int timeoutMs) {
    // Without a process the result is -1.
    return process_ ? process_->waitForExit(timeoutMs) : std::optional<int>(-1);
}

void SipPeer::stop() {
    if (process_)
        process_->stop();
}

std::string SipPeer::messageLog() const {
    return folder_.read("messages.log");
}

std::string SipPeer::errorLog() const {
    // The three logs in order: trace errors, log actions, standard error.
    return folder_.read("errors.log") + folder_.read("actions.log") + folder_.read("stderr.log");
}

std::string SipPeer::commandLine() const {
    std::string line;
    for (const std::string& word : command_)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

} // namespace sipcard::test
