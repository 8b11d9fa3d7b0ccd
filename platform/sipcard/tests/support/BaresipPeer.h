#pragma once

// baresip as an auto-answering callee for the SIP trunk tests, on 127.0.0.1
// only, from the template in SIPCARD_PEERS_DIR/baresip. It answers calls to
// sip:<number>@127.0.0.1:<port> at once with 200 OK (PCMA or PCMU) and, from
// the answer on, sends its audio file as RTP: by default 4 s of silence, key
// "1" in band for 100 ms, 4 s of silence. No registration, no sound device.
//
//   BaresipPeer callee;
//   ... the trunk calls callee.uri() and hears "1" about 4 s after answer ...

#include "ChildProcess.h"
#include "ScratchFolder.h"

#include <memory>
#include <string>

namespace sipcard::test {

struct BaresipPeerOptions {
    // The number it answers (the user part of the request URI).
    std::string number = "1000";
    // 0: a free port is chosen. SIP listens on it for UDP and TCP.
    int port = 0;
    // A WAV file (8000 Hz, mono, 16-bit) to send instead of the key "1".
    std::string audioFile{};
};

class BaresipPeer {
public:
    // Starts baresip and returns once it is ready for calls. Throws
    // std::runtime_error when it does not start (the text has its log).
    explicit BaresipPeer(BaresipPeerOptions options = {});
    ~BaresipPeer();
    BaresipPeer(const BaresipPeer&) = delete;
    BaresipPeer& operator=(const BaresipPeer&) = delete;

    int port() const { return port_; }
    const std::string& number() const { return options_.number; }
    // "127.0.0.1:<port>".
    std::string address() const;
    // "sip:<number>@127.0.0.1:<port>".
    std::string uri() const;
    bool running();
    // Kills baresip and reaps it; its log stays readable.
    void stop();
    // What baresip printed, with every SIP message it sent and received.
    std::string log() const;

    // Writes the default audio: silence, key "1" in band, silence (see the
    // template's config for the sox command).
    static void writeKeyOneWav(const std::string& path);

private:
    bool start(int port);

    BaresipPeerOptions options_;
    ScratchFolder folder_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace sipcard::test
