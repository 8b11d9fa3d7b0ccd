/*
 * Runs baresip as a callee: makes the default audio file when none is given, fills the templates
 * from SIPCARD_PEERS_DIR into its ScratchFolder and starts baresip, retrying on another port when
 * it picks the port itself. start() counts baresip as ready only once its log shows the ready line
 * and the SIP UDP port is bound; the log stays in the folder after stop().
 */
#include "BaresipPeer.h"

#include "LoopbackPort.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace sipcard::test {

namespace {

constexpr auto startTimeout = std::chrono::seconds(10);

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string templateText(const std::string& name) {
    std::ifstream in(std::string(SIPCARD_PEERS_DIR) + "/baresip/" + name);
    if (!in)
        throw std::runtime_error("no baresip template " + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// sox writes 8000 Hz mono 16-bit signed samples: a 0.1 s tone padded with 4 s of silence on each
// side, 8.1 s in all; the scratch folder only holds sox's own output.
void BaresipPeer::writeKeyOneWav(const std::string& path) {
    ScratchFolder scratch("sox");
    ChildProcess sox({"sox",   "-D",  "-n",   "-r",   "8000",           "-c",
                      "1",     "-b",  "16",   "-e",   "signed-integer", path,
                      "synth", "0.1", "sine", "697",  "synth",          "0.1",
                      "sine",  "mix", "1209", "gain", "-4.13",          "pad",
                      "4",     "4"},
                     scratch.path(), scratch.file("stdout"), scratch.file("stderr"));
    // Waits up to 20 s; a sox still running then yields no code, which also differs from 0 and
    // throws.
    const auto code = sox.waitForExit(20000);
    if (code != 0)
        throw std::runtime_error("sox did not write " + path + ": " + scratch.read("stderr"));
}

BaresipPeer::BaresipPeer(BaresipPeerOptions options)
    : options_(std::move(options)), folder_("baresip") {
    if (options_.audioFile.empty()) {
        options_.audioFile = folder_.file("callee-key1.wav").string();
        writeKeyOneWav(options_.audioFile);
    }
    folder_.write("accounts", replaced(templateText("accounts"), "@NUMBER@", options_.number));
    folder_.write("contacts", "");
    const bool choosePort = options_.port == 0;
    // A fixed port gets one attempt; a chosen port up to ten.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int port = options_.port;
        // TCP on the next port must be free as well.
        while (choosePort && (port == 0 || port >= 65535 || loopbackPortBound(port + 1, true)))
            port = freeLoopbackPort();
        if (start(port))
            return;
        if (!choosePort)
            break;
    }
    // The log is read for the error text; stop() leaves it in the folder.
    const std::string text = log();
    stop();
    throw std::runtime_error("baresip did not start:\n" + text);
}

BaresipPeer::~BaresipPeer() {
    stop();
}

bool BaresipPeer::start(int port) {
    // Each attempt rewrites config with its own port, so a retry never keeps the port that failed.
    port_ = port;
    std::string config = replaced(templateText("config"), "@PORT@", std::to_string(port));
    folder_.write("config", replaced(config, "@AUDIO@", options_.audioFile));
    // -s: every SIP message into the log; -v: how media was set up.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"baresip", "-4", "-s", "-v", "-f", folder_.path().string()},
        folder_.path(), folder_.file("baresip.log"), folder_.file("baresip.log"));
    // Polls every 10 ms for up to 10 s; a baresip that has exited cannot become ready, so that
    // ends the attempt at once. Assigning process_ above destroys an earlier attempt's
    // ChildProcess, which stops that baresip.
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!process_->running())
            return false;
        if (log().find("baresip is ready.") != std::string::npos && loopbackPortBound(port, false))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string BaresipPeer::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string BaresipPeer::uri() const {
    return "sip:" + options_.number + "@" + address();
}

bool BaresipPeer::running() {
    return process_ && process_->running();
}

void BaresipPeer::stop() {
    if (process_)
        process_->stop();
}

std::string BaresipPeer::log() const {
    return folder_.read("baresip.log");
}

} // namespace sipcard::test
