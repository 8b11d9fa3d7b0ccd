#pragma once
#include "sipcard/SipCardConfig.h"
#include "sipcard/SipLine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sipcard {

// The lines and the lock that guards them, shared by the card's side and
// the network thread.
struct SipLineTable {
    std::mutex mutex;
    std::vector<SipLine> lines;
};

// The SIP user agent behind the lines: one thread running libre's loop,
// which places the calls the lines ask for (INVITE with an SDP offer of
// PCMA, PCMU and telephone events, digest authentication), follows them
// (provisional and final responses, the far end's BYE), moves their audio
// in 20 ms RTP packets with a small jitter buffer, and ends them (CANCEL or
// BYE). Incoming calls are declined: the lines only call out.
//
// Every 20 ms it also brings the card's lines up to the present, so that the
// card's audio leaves in step with the packets. Requests from other threads
// are passed in through a message queue; libre is only ever used on its
// own thread.
class SipAgent {
public:
    SipAgent(SipCardConfig config, SipLineTable& table);
    ~SipAgent();
    SipAgent(const SipAgent&) = delete;
    SipAgent& operator=(const SipAgent&) = delete;

    // Starts the thread and its transports; false with `error` when the
    // agent cannot work (no address, port in use, bad proxy).
    bool start(std::string* error);
    void stop();

    // Requests of line `line`, taken from the card's side.
    void post(uint16_t line, const std::vector<SipLine::Request>& requests);
    // How to bring the card's lines up to the present; null to stop.
    void setPump(std::function<void()> pump);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sipcard
