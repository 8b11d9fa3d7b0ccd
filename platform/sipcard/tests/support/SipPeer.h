#pragma once

// sipp as the far end of a SIP trunk test, on 127.0.0.1 only. The scenario
// files in SIPCARD_PEERS_DIR describe what the far end does (see the comment
// at the top of each). sipp runs in the foreground as a child of the test,
// with its message and error traces in a folder of its own, and is always
// killed and reaped with the object.
//
//   SipPeer far({.scenario = "busy.xml", .calls = 4});
//   ... the trunk calls sip:<number>@127.0.0.1:<far.port()> ...
//   EXPECT_EQ(far.waitForExit(10000), 0) << far.messageLog();

#include "ChildProcess.h"
#include "ScratchFolder.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sipcard::test {

struct SipPeerOptions {
    // A file name in SIPCARD_PEERS_DIR ("answer-keys.xml", "uac/answer.xml")
    // or a path.
    std::string scenario{};
    // sipp ends once this many calls are over (-m): exit code 0 when every
    // one of them went as the scenario says.
    int calls = 1;
    // Calls at the same time (-l); 0 for as many as `calls`.
    int limit = 0;
    bool tcp = false; // -t t1 instead of UDP
    // 0: a free port is chosen.
    int port = 0;
    // -set name value: the scenario's options, e.g. {"key_after", "1500"}.
    std::vector<std::pair<std::string, std::string>> variables{};
    // -key name value: words replaced in the scenario's messages.
    std::vector<std::pair<std::string, std::string>> keys{};
    // More sipp options, put before the remote address (e.g. "-s", "1234").
    std::vector<std::string> arguments{};
    // Makes sipp a caller: "127.0.0.1:5060", the address it calls.
    std::string remote{};
};

class SipPeer {
public:
    // Starts sipp and returns once it listens. Throws std::runtime_error
    // when it does not start or ends at once (the text tells sipp's errors).
    explicit SipPeer(SipPeerOptions options);
    ~SipPeer();
    SipPeer(const SipPeer&) = delete;
    SipPeer& operator=(const SipPeer&) = delete;

    int port() const { return port_; }
    bool tcp() const { return options_.tcp; }
    // "127.0.0.1:<port>", what a trunk names as its peer or outbound proxy.
    std::string address() const;
    // "sip:<number>@127.0.0.1:<port>".
    std::string uri(const std::string& number) const;

    // sipp's exit code once it has ended (0: all calls went as the scenario
    // says, 1: one at least did not, 254: its port was taken, 255: a fatal
    // error), or nothing while it still runs after `timeoutMs`.
    std::optional<int> waitForExit(int timeoutMs);
    // Kills sipp (if it still runs) and reaps it; its logs stay readable.
    void stop();

    // Every SIP message sipp sent and received (-trace_msg), to print when
    // a test fails.
    std::string messageLog() const;
    // What sipp found wrong (-trace_err, its <log> actions, its standard
    // error).
    std::string errorLog() const;
    // The command line, for a failure message.
    std::string commandLine() const;

    // The full path of a file in SIPCARD_PEERS_DIR.
    static std::string scenarioPath(const std::string& name);

private:
    std::vector<std::string> command(int port) const;
    bool start(int port);

    SipPeerOptions options_;
    ScratchFolder folder_;
    int port_ = 0;
    std::vector<std::string> command_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace sipcard::test
