/*
 * Runs the SIP user agent on its own libre thread. start() launches the thread, which sets up the
 * transports, a message queue and a 20 ms timer, then runs re_main until a quit message stops it.
 * Other threads only append to the command deque under its lock and push a wake message; the loop
 * swaps the deque out, queues places and carries out hang-ups. Each Call owns one line's session,
 * RTP socket, SDP, jitter buffer and telephone-event state, and libre's callbacks report into the
 * shared SipLine table under its mutex. Each tick places a few waiting calls, feeds received
 * frames to the lines, runs the pump, sends the lines' audio and keys, and fails calls left
 * unanswered too long.
 */
#include "sipcard/SipAgent.h"

#include "LibreHeaders.h"
#include "SdpAnswer.h"
#include "sipcard/G711Law.h"
#include "sipcard/SipResponse.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <thread>

namespace sipcard {
namespace {

constexpr uint64_t kTickMs = 20;
// Samples in one 20 ms frame at 8000 Hz (8000 × 0.020 = 160); the RTP timestamp advances by this
// for every packet sent.
constexpr uint32_t kFrameSamples = 160;
// How long the loop runs on after a stop, so that the CANCEL or BYE of
// every call still open leaves before the transports close.
constexpr uint64_t kFarewellMs = 300;
// An INVITE that has not even drawn a 100 Trying by then went to a dead
// proxy: the line gets congestion tone while a caller would still listen,
// rather than silence until the transaction's own 32 s run out.
constexpr uint64_t kNoResponseMs = 8000;
// Example: 256 lines dialling out together take 32 ticks, about 640 ms, to all get their INVITE
// out.
constexpr int kPlacesPerTick = 8;
// Message ids on the queue: a wake only says commands are waiting, a quit starts the farewell.
constexpr int kWakeId = 1;
constexpr int kQuitId = 2;

// Frames of received audio as the jitter buffer holds them (libre memory).
struct AudioFrame {
    size_t length;
    // Sized at allocation: onRtp allocates sizeof(AudioFrame) + length, so the payload runs on
    // past this one declared byte.
    uint8_t bytes[1];
};

// A host containing a colon is taken as an IPv6 literal and bracketed, so a port appended after it
// stays separable: "::1" becomes "[::1]".
std::string hostInUri(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// True only when the message has unread body bytes and its content type is application/sdp.
bool sdpBody(const struct sip_msg* msg) {
    return msg && msg->mb && mbuf_get_left(msg->mb) > 0 &&
           msg_ctype_cmp(&msg->ctyp, "application", "sdp");
}

// The GNU strerror_r returns a pointer that may point into `text` or at a static string; either
// way it is copied before `text` goes away.
std::string errorText(int err) {
    char text[128] = {};
    return std::string(strerror_r(err, text, sizeof text));
}

// A response as the call record keeps it ("486 Busy Here").
std::string responseOf(const struct sip_msg* msg) {
    return SipResponse::text(msg->scode, std::string(msg->reason.p, msg->reason.l));
}

// A failure without any SIP answer: code 0 and the system's reason.
std::string failureOf(int err) {
    return SipResponse::text(0, errorText(err));
}

} // namespace

// Apart from the command deque, the pump, `running` and the queue pointer, these members are used
// only from the agent's thread.
struct SipAgent::Impl {
    // One outgoing call. Its address is the argument of every libre callback for it, so it must
    // not move while the session lives; the map holds it by unique_ptr for that reason.
    struct Call {
        // Back pointer for the static callbacks, which receive only the Call.
        Impl* impl = nullptr;
        uint16_t line = 0;
        // The SipLine's call number; every report carries it so the line can drop events of a call
        // it has already left.
        uint32_t id = 0;
        struct sipsess* sess = nullptr;
        struct rtp_sock* rtp = nullptr;
        struct sdp_session* sdp = nullptr;
        struct sdp_media* media = nullptr;
        struct jbuf* jitter = nullptr;
        struct telev* events = nullptr;
        SdpAnswer answer;
        bool established = false;
        bool responded = false; // any answer at all, 100 Trying too
        // Set by onClose or a time-out; the call is then erased at the end of a tick rather than
        // inside the callback that ended it.
        bool ended = false;
        // Read from tmr_jiffies when the place is executed; both time-outs in endOverdueCalls are
        // measured from it.
        uint64_t startedMs = 0;
        // RTP timestamp of the next packet; it grows by 160 per packet, audio or event.
        uint32_t timestamp = 0;
        // Held at the audio timestamp from an event's first (marked) packet, so every packet of
        // one key carries the same timestamp.
        uint32_t eventTimestamp = 0;
        bool firstPacket = true;
        // The key now sent as a telephone event (0 when none) and the time its end is due, 100 ms
        // after it started; only one key at a time.
        char keyOn = 0;
        uint64_t keyEndMs = 0;

        ~Call() {
            // Freeing a live session sends its CANCEL or BYE.
            mem_deref(sess);
            mem_deref(rtp);
            mem_deref(media);
            mem_deref(sdp);
            mem_deref(jitter);
            mem_deref(events);
        }
    };
    // One line's request, carried from the card's side to the agent's thread.
    struct Command {
        uint16_t line;
        SipLine::Request request;
    };

    SipCardConfig config;
    SipLineTable& table;
    std::thread thread;
    // Set by start only after setUp succeeded; post and stop do nothing while it is false.
    std::atomic<bool> running = false;
    struct mqueue* queue = nullptr;
    struct sip* sip = nullptr;
    struct sipsess_sock* sessions = nullptr;
    struct dnsc* dns = nullptr;
    struct tls* tls = nullptr;
    struct tmr tick {};
    struct tmr farewell {};
    // Absolute due time of the next tick; runTick schedules against it rather than against now, so
    // small delays do not add up.
    uint64_t nextTickMs = 0;
    // Once set, commands still arriving are dropped and no more calls are placed.
    bool quitting = false;
    struct sa localAddress {};
    // Keyed by line; placing on a line first ends the call already there, so a line never has two.
    std::map<uint16_t, std::unique_ptr<Call>> calls;
    std::mutex pumpMutex;
    std::function<void()> pump;
    // Requests from the card's side. The queue itself is handed over under
    // a lock; libre's message queue only wakes the loop to take it.
    std::mutex commandsMutex;
    std::deque<Command> commands;
    // On the agent's thread: places not yet sent, and how many went this tick.
    std::deque<Command> waiting;
    int placedThisTick = 0;

    Impl(SipCardConfig c, SipLineTable& t) : config(std::move(c)), table(t) {}

    // --- on the agent's thread -------------------------------------------

    int setUp(std::string& error) {
        // EALREADY is accepted: this thread may already hold libre's state.
        if (int err = re_thread_init(); err && err != EALREADY) {
            error = "cannot start the SIP loop: " + errorText(err);
            return err;
        }
        if (int err = chooseLocalAddress(error))
            return err;
        // Up to four name servers from the system; when none are found, `dns` stays null and
        // sip_alloc gets no resolver.
        struct sa servers[4];
        uint32_t count = 4;
        char domain[64] = {};
        if (dns_srv_get(domain, sizeof domain, servers, &count) == 0 && count > 0)
            dnsc_alloc(&dns, nullptr, servers, count);
        if (int err = sip_alloc(&sip, dns, 32, 32, 32, "Panelpick", nullptr, nullptr)) {
            error = "cannot set up SIP: " + errorText(err);
            return err;
        }
        // Listens on the chosen local address with LocalPort.
        struct sa listen = localAddress;
        sa_set_port(&listen, config.localPort);
        int err = 0;
        switch (config.transport) {
        case SipCardConfig::Transport::Udp:
            err = sip_transp_add(sip, SIP_TRANSP_UDP, &listen);
            break;
        case SipCardConfig::Transport::Tcp:
            err = sip_transp_add(sip, SIP_TRANSP_TCP, &listen);
            break;
        case SipCardConfig::Transport::Tls:
            // TLS needs a context with the system's CA bundle first; the transport takes it as an
            // extra argument.
            err = tls_alloc(&tls, TLS_METHOD_SSLV23, nullptr, nullptr);
            if (!err)
                tls_add_ca(tls, "/etc/ssl/certs/ca-certificates.crt");
            if (!err)
                err = sip_transp_add(sip, SIP_TRANSP_TLS, &listen, tls);
            break;
        }
        if (err) {
            error = "cannot listen for SIP on " + sipAddress(listen) + ": " + errorText(err);
            return err;
        }
        // The listener also receives calls towards the agent, which `incoming` declines.
        if ((err = sipsess_listen(&sessions, sip, 32, incoming, this))) {
            error = "cannot set up SIP sessions: " + errorText(err);
            return err;
        }
        // Messages pushed by post or stop from any thread wake the loop, which calls `received` on
        // this thread.
        if ((err = mqueue_alloc(&queue, received, this))) {
            error = "cannot set up the SIP queue: " + errorText(err);
            return err;
        }
        tmr_init(&tick);
        tmr_init(&farewell);
        // The first tick is due one period from now; runTick keeps later ones on this grid.
        nextTickMs = tmr_jiffies() + kTickMs;
        tmr_start(&tick, kTickMs, onTick, this);
        return 0;
    }

    // Runs on the agent's thread after re_main returns or after a failed setUp. Calls are cleared
    // first, so their sessions end while the SIP stack still exists; sessions and SIP are closed
    // before they are released, and every pointer is reset to mem_deref's result.
    void tearDown() {
        tmr_cancel(&tick);
        tmr_cancel(&farewell);
        calls.clear();
        if (sessions)
            sipsess_close_all(sessions);
        sessions = static_cast<struct sipsess_sock*>(mem_deref(sessions));
        if (sip)
            sip_close(sip, true);
        sip = static_cast<struct sip*>(mem_deref(sip));
        dns = static_cast<struct dnsc*>(mem_deref(dns));
        tls = static_cast<struct tls*>(mem_deref(tls));
        queue = static_cast<struct mqueue*>(mem_deref(queue));
        re_thread_close();
    }

    // Address and port as "host:port", with IPv6 bracketed; used for the error text of a failed
    // listen.
    static std::string sipAddress(const struct sa& address) {
        char text[64] = {};
        sa_ntop(&address, text, sizeof text);
        return hostInUri(text) + ":" + std::to_string(sa_port(&address));
    }

    int chooseLocalAddress(std::string& error) {
        if (!config.localAddress.empty()) {
            if (sa_set_str(&localAddress, config.localAddress.c_str(), 0) != 0) {
                error = "LocalAddress " + config.localAddress + " is not an address";
                return EINVAL;
            }
            return 0;
        }
        struct sa proxy {};
        // sa_set_str fails for a host name, leaving `proxy` unset, so the family falls to IPv4
        // below.
        if (sa_set_str(&proxy, config.proxyHost.c_str(), 0) == 0 && sa_is_loopback(&proxy)) {
            sa_set_str(&localAddress, sa_af(&proxy) == AF_INET6 ? "::1" : "127.0.0.1", 0);
            return 0;
        }
        int af = sa_isset(&proxy, SA_ADDR) ? sa_af(&proxy) : AF_INET;
        if (int err = net_default_source_addr_get(af, &localAddress)) {
            error = "no local address to call from (set LocalAddress)";
            return err;
        }
        return 0;
    }

    // The outbound route; libre marks it loose-routing itself.
    std::string proxyUri() const {
        std::string uri = "sip:" + hostInUri(config.proxyHost);
        if (config.proxyPort)
            uri += ":" + std::to_string(config.proxyPort);
        if (config.transport != SipCardConfig::Transport::Udp)
            uri += std::string(";transport=") + config.transportName();
        return uri;
    }

    static void incoming(const struct sip_msg* msg, void* arg) {
        // The lines only call out; a call towards them is declined.
        auto* self = static_cast<Impl*>(arg);
        sip_treply(nullptr, self->sip, msg, 603, "Decline");
    }

    // Called on the agent's thread for each message pushed; the data pointer carries nothing.
    // Commands travel in `commands`, which is swapped out whole under its lock, so the card's side
    // waits only for the swap.
    static void received(int id, void* data, void* arg) {
        auto* self = static_cast<Impl*>(arg);
        if (id == kQuitId) {
            self->quit();
            return;
        }
        (void)data;
        std::deque<Command> commands;
        {
            std::lock_guard lock(self->commandsMutex);
            commands.swap(self->commands);
        }
        // Once quitting, the rest of the batch is dropped, and placeWaiting then finds `waiting`
        // already cleared by quit.
        for (const Command& command : commands)
            if (!self->quitting)
                self->take(command);
        // Places within this tick's allowance go out at once; the rest wait for later ticks.
        self->placeWaiting();
    }

    // Places wait their turn; a hang-up ends a call, or its place still waiting.
    void take(const Command& command) {
        if (command.request.kind == SipLine::Request::Kind::Place) {
            waiting.push_back(command);
            return;
        }
        // A hang-up also removes a place of the same call still waiting, so a call the card gave
        // up before its turn never goes out; execute then ends it if it is already live.
        std::erase_if(waiting, [&](const Command& w) {
            return w.line == command.line && w.request.call == command.request.call;
        });
        execute(command);
    }

    // A burst of INVITEs all at once would draw a burst of answers larger
    // than the SIP socket's receive buffer, and lost answers mean INVITEs
    // sent again: the calls go out a few per tick instead.
    void placeWaiting() {
        // placedThisTick is reset only at the start of runTick, so the allowance covers the tick
        // and every wake before the next one.
        while (!waiting.empty() && placedThisTick < kPlacesPerTick) {
            Command command = std::move(waiting.front());
            waiting.pop_front();
            ++placedThisTick;
            execute(command);
        }
    }

    // Clearing the calls frees their sessions, which sends their CANCEL or BYE; the loop runs
    // kFarewellMs longer before re_cancel ends re_main and the thread tears down.
    void quit() {
        quitting = true;
        tmr_cancel(&tick);
        calls.clear();
        waiting.clear();
        tmr_start(
            &farewell, kFarewellMs, [](void*) { re_cancel(); }, nullptr);
    }

    void execute(const Command& command) {
        auto existing = calls.find(command.line);
        if (command.request.kind == SipLine::Request::Kind::HangUp) {
            if (existing != calls.end() && existing->second->id == command.request.call)
                calls.erase(existing);
            return;
        }
        if (existing != calls.end())
            calls.erase(existing);
        auto call = std::make_unique<Call>();
        call->impl = this;
        call->line = command.line;
        call->id = command.request.call;
        call->startedMs = tmr_jiffies();
        // A call that cannot even be set up gives its line congestion at once, with the error's
        // text, and is not kept.
        if (int err = place(*call, command.request.number)) {
            report(*call, [&](SipLine& line) {
                line.failed(call->id, SipResponse::Line::Congestion, failureOf(err));
            });
            return;
        }
        // Stored only on success; moving the unique_ptr leaves the Call where it is, so the
        // address libre holds stays valid.
        calls[command.line] = std::move(call);
    }

    // Builds the call: an RTP socket within RtpPorts, an offer of PCMA (8), PCMU (0) and
    // telephone-event (101, keys 0-15) with 20 ms ptime, a jitter buffer and an event coder, then
    // the INVITE. The first error stops the chain; whatever was made stays on the Call and is
    // released with it.
    int place(Call& call, const std::string& number) {
        // Received packets reach onRtp with this Call as argument.
        int err = rtp_listen(&call.rtp, IPPROTO_UDP, &localAddress, config.rtpPortMin,
                             config.rtpPortMax, false, onRtp, nullptr, &call);
        if (!err)
            err = sdp_session_alloc(&call.sdp, &localAddress);
        if (!err)
            err = sdp_media_add(&call.media, call.sdp, "audio", sa_port(rtp_local(call.rtp)),
                                "RTP/AVP");
        if (!err)
            err = sdp_format_add(nullptr, call.media, false, "8", "PCMA", 8000, 1, nullptr, nullptr,
                                 nullptr, false, nullptr);
        if (!err)
            err = sdp_format_add(nullptr, call.media, false, "0", "PCMU", 8000, 1, nullptr, nullptr,
                                 nullptr, false, nullptr);
        if (!err)
            err = sdp_format_add(nullptr, call.media, false, "101", "telephone-event", 8000, 1,
                                 nullptr, nullptr, nullptr, false, "0-15");
        if (!err)
            err = sdp_media_set_lattr(call.media, true, "ptime", "%u", 20u);
        // Jitter buffer depth in frames, 1 to 10, that is 20 to 200 ms of audio.
        if (!err)
            err = jbuf_alloc(&call.jitter, 1, 10);
        // Events are coded in 20 ms steps, one per tick.
        if (!err)
            err = telev_alloc(&call.events, kTickMs);
        struct mbuf* offer = nullptr;
        if (!err)
            err = sdp_encode(&offer, call.sdp, true);
        if (err) {
            mem_deref(offer);
            return err;
        }
        const std::string domain = hostInUri(config.domain);
        const std::string to = "sip:" + number + "@" + domain;
        const std::string from = "sip:" + config.callerNumber + "@" + domain;
        const std::string route = proxyUri();
        // A single route, the proxy, so every request goes through it.
        const char* routes[] = {route.c_str()};
        // The session callbacks get this Call; authenticate gets the agent, which holds the
        // credentials.
        err = sipsess_connect(&call.sess, sessions, to.c_str(),
                              config.displayName.empty() ? nullptr : config.displayName.c_str(),
                              from.c_str(), config.user.c_str(), routes, 1, "application/sdp",
                              offer, authenticate, this, false, onOffer, onAnswer, onProgress,
                              onEstablished, nullptr, nullptr, onClose, &call,
                              "Allow: INVITE, ACK, BYE, CANCEL\r\n");
        mem_deref(offer);
        return err;
    }

    // Applies a change to the call's line under the table lock; a line number beyond the table is
    // skipped.
    template <class F> void report(const Call& call, F&& change) {
        std::lock_guard lock(table.mutex);
        if (call.line < table.lines.size())
            change(table.lines[call.line]);
    }

    // Gives libre heap copies of AuthUser and Password for each challenge; the realm passed in is
    // not looked at.
    static int authenticate(char** user, char** password, const char*, void* arg) {
        auto* self = static_cast<Impl*>(arg);
        int err = str_dup(user, self->config.authUser.c_str());
        return err ? err : str_dup(password, self->config.password.c_str());
    }

    // Decodes an SDP body into the call's session and re-reads the negotiated formats; true only
    // when the result is usable. Without an SDP body the earlier answer stays as it was.
    static bool takeDescription(Call& call, const struct sip_msg* msg, bool offer) {
        if (!sdpBody(msg) || sdp_decode(call.sdp, msg->mb, offer) != 0)
            return false;
        call.answer = SdpAnswer::of(call.media);
        return call.answer.usable();
    }

    // An offer from the far end: its description is taken whether usable or not, and our answer is
    // encoded from the same session.
    static int onOffer(struct mbuf** description, const struct sip_msg* msg, void* arg) {
        auto& call = *static_cast<Call*>(arg);
        takeDescription(call, msg, true);
        return sdp_encode(description, call.sdp, false);
    }

    // An answer to our offer: its formats and address replace the call's.
    static int onAnswer(const struct sip_msg* msg, void* arg) {
        auto& call = *static_cast<Call*>(arg);
        takeDescription(call, msg, false);
        return 0;
    }

    // Any provisional answer marks the call as responded, which stops the 8 s no-response
    // time-out; 100 to 179 go no further. From 180 on, the line rings, with early media when this
    // answer or an earlier one carried a usable description. Example: a 183 with SDP and then a
    // 180 without one both report early media.
    static void onProgress(const struct sip_msg* msg, void* arg) {
        auto& call = *static_cast<Call*>(arg);
        call.responded = true;
        if (msg->scode < 180)
            return;
        const bool media = takeDescription(call, msg, false) || call.answer.usable();
        const std::string provisional = responseOf(msg);
        call.impl->report(call, [&](SipLine& line) { line.ringing(call.id, media, provisional); });
    }

    static void onEstablished(const struct sip_msg* msg, void* arg) {
        auto& call = *static_cast<Call*>(arg);
        call.established = true;
        // The line may send keys as events only when the answer included telephone-event.
        const bool keyEvents = call.answer.eventPt >= 0;
        // With no message, the line is told "200 OK".
        const std::string response = msg ? responseOf(msg) : "200 OK";
        call.impl->report(call,
                          [&](SipLine& line) { line.answered(call.id, keyEvents, response); });
    }

    // A request means the far end's BYE. Otherwise a final response or an error closed the call:
    // an established call becomes a far-end hang-up carrying that text, while a call never
    // answered fails with the line condition the code stands for. With no message at all the code
    // is 0 and the text is the error's, ECONNRESET when err is 0.
    static void onClose(int err, const struct sip_msg* msg, void* arg) {
        auto& call = *static_cast<Call*>(arg);
        call.ended = true;
        if (msg && msg->req) {
            // The far end's BYE (libre has answered it).
            call.impl->report(call, [&](SipLine& line) { line.farEndHungUp(call.id, {}); });
            return;
        }
        const std::string response = msg ? responseOf(msg) : failureOf(err ? err : ECONNRESET);
        const auto condition = SipResponse::lineAfterFailure(msg ? msg->scode : 0);
        call.impl->report(call, [&](SipLine& line) {
            if (call.established)
                line.farEndHungUp(call.id, response);
            else
                line.failed(call.id, condition, response);
        });
    }

    // Runs for every RTP packet on the call's socket. Event packets become key presses for the
    // line; audio in the negotiated G.711 law, or in static type 0 or 8, is turned into A-law and
    // put into the jitter buffer for the tick to take.
    static void onRtp(const struct sa*, const struct rtp_header* header, struct mbuf* mb,
                      void* arg) {
        auto& call = *static_cast<Call*>(arg);
        if (call.ended)
            return;
        const size_t length = mbuf_get_left(mb);
        if (call.answer.eventPt >= 0 && header->pt == call.answer.eventPt) {
            int event = 0;
            bool end = false;
            if (telev_recv(call.events, mb, &event, &end) != 0)
                return;
            const int digit = telev_code2digit(event);
            // Events that map to no key are dropped.
            if (digit <= 0)
                return;
            call.impl->report(call, [&](SipLine& line) {
                line.remoteKey(call.id, static_cast<char>(digit), end);
            });
            return;
        }
        // Type 0 always counts as µ-law and 8 as A-law, even when the answer named a dynamic
        // number; any other type counts only when it is the negotiated one.
        const bool ulaw =
            header->pt == 0 || (call.answer.audioPt == header->pt && call.answer.ulaw);
        const bool alaw =
            header->pt == 8 || (call.answer.audioPt == header->pt && !call.answer.ulaw);
        // Empty packets, packets of other types and packets over 1600 bytes (200 ms of G.711) are
        // dropped.
        if ((!ulaw && !alaw) || length == 0 || length > 1600)
            return;
        // A fresh frame per packet, because the jitter buffer keeps it after this returns; the
        // local reference is dropped after jbuf_put.
        auto* frame = static_cast<AudioFrame*>(mem_alloc(sizeof(AudioFrame) + length, nullptr));
        if (!frame)
            return;
        frame->length = length;
        if (ulaw)
            G711Law::ulawToAlaw(mbuf_buf(mb), length, frame->bytes);
        else
            std::memcpy(frame->bytes, mbuf_buf(mb), length);
        jbuf_put(call.jitter, header, frame);
        mem_deref(frame);
    }

    static void onTick(void* arg) { static_cast<Impl*>(arg)->runTick(); }

    // One 20 ms step in a fixed order: places get a fresh allowance, received frames reach the
    // lines, the pump brings the card's lines up to the present, then what the card produced is
    // sent, overdue calls fail and ended calls are erased. The pump runs after incoming audio is
    // handed over and before outgoing audio is collected, so frames made this tick leave in this
    // tick.
    void runTick() {
        const uint64_t now = tmr_jiffies();
        placedThisTick = 0;
        placeWaiting();
        takeIncoming();
        {
            std::lock_guard lock(pumpMutex);
            if (pump)
                pump();
        }
        sendOutgoing(now);
        endOverdueCalls(now);
        // Erasing an ended call frees its session and sockets, after this tick's sends.
        for (auto it = calls.begin(); it != calls.end();)
            it = it->second->ended ? calls.erase(it) : std::next(it);
        // Example: due at 1000 and run at 1005, the next is due at 1020 and is scheduled 15 ms on.
        // After a stall to 1300, past 1020 + 200, the grid restarts at 1300 and the next tick runs
        // at once.
        nextTickMs += kTickMs;
        if (nextTickMs + 10 * kTickMs < now)
            nextTickMs = now; // the loop stalled: go on from here, no burst
        tmr_start(&tick, nextTickMs > now ? nextTickMs - now : 0, onTick, this);
    }

    // Takes at most two frames per call per tick; only an EAGAIN from jbuf_get, meaning more are
    // waiting, lets a second one be taken.
    void takeIncoming() {
        for (auto& [line, call] : calls) {
            if (call->ended || !call->answer.usable())
                continue;
            // Normally one frame a tick; a second when the buffer runs long.
            for (int i = 0; i < 2; ++i) {
                struct rtp_header header {};
                void* data = nullptr;
                int err = jbuf_get(call->jitter, &header, &data);
                if (data) {
                    auto* frame = static_cast<AudioFrame*>(data);
                    // Each frame goes to the line under the table lock, tagged with the call's
                    // number.
                    report(*call, [&, id = call->id](SipLine& l) {
                        l.incoming(id, frame->bytes, frame->length);
                    });
                    mem_deref(data);
                }
                if (err != EAGAIN)
                    break;
            }
        }
    }

    // Only established calls send, so before the answer the card's audio stays with the line.
    // Frames and the pending key are taken under the table lock and sent after it is released, so
    // the card's side does not wait on the sockets.
    void sendOutgoing(uint64_t now) {
        for (auto& [line, call] : calls) {
            if (call->ended || !call->established || !call->answer.usable())
                continue;
            std::vector<std::array<uint8_t, SipLine::kFrame>> frames;
            char key = 0;
            {
                std::lock_guard lock(table.mutex);
                SipLine& l = table.lines[line];
                std::array<uint8_t, SipLine::kFrame> frame{};
                while (l.outgoingFrame(call->id, frame.data()))
                    frames.push_back(frame);
                key = l.takeKeyToSend(call->id);
            }
            // A new key starts an event only when none is on; a key taken while one sounds is not
            // sent.
            if (key && call->answer.eventPt >= 0 && call->keyOn == 0) {
                if (telev_send(call->events, telev_digit2code(key), false) == 0) {
                    call->keyOn = key;
                    call->keyEndMs = now + 100;
                }
            }
            // The event's end goes on the first tick at or past 100 ms after its start.
            if (call->keyOn && now >= call->keyEndMs) {
                telev_send(call->events, telev_digit2code(call->keyOn), true);
                call->keyOn = 0;
            }
            for (const auto& frame : frames)
                sendFrame(*call, frame.data());
        }
    }

    // Sends one 20 ms packet. While telev has event data, that goes in place of the audio, marked
    // on its first packet and stamped with the event's start time. Otherwise the frame goes in the
    // negotiated law. Example: a key starting at 3200 sends events stamped 3200 while `timestamp`
    // moves on to 3360 and 3520, so the audio after it resumes at the right time.
    void sendFrame(Call& call, const uint8_t* alaw) {
        struct mbuf* mb = mbuf_alloc(RTP_HEADER_SIZE + SipLine::kFrame);
        if (!mb)
            return;
        // Room is left in front for the RTP header, which rtp_send writes before `pos`.
        mb->pos = mb->end = RTP_HEADER_SIZE;
        bool marker = false;
        if (call.answer.eventPt >= 0 && telev_poll(call.events, &marker, mb) == 0 &&
            mb->end > RTP_HEADER_SIZE) {
            // A key goes as telephone events in place of the audio it was.
            if (marker)
                call.eventTimestamp = call.timestamp;
            mb->pos = RTP_HEADER_SIZE;
            rtp_send(call.rtp, &call.answer.remote, false, marker,
                     static_cast<uint8_t>(call.answer.eventPt), call.eventTimestamp, mb);
        } else {
            // Starts the payload afresh, dropping anything telev_poll may have left.
            mb->pos = mb->end = RTP_HEADER_SIZE;
            if (call.answer.ulaw) {
                uint8_t ulaw[SipLine::kFrame];
                G711Law::alawToUlaw(alaw, SipLine::kFrame, ulaw);
                mbuf_write_mem(mb, ulaw, sizeof ulaw);
            } else {
                mbuf_write_mem(mb, alaw, SipLine::kFrame);
            }
            mb->pos = RTP_HEADER_SIZE;
            // The marker is set on the call's first audio packet only.
            rtp_send(call.rtp, &call.answer.remote, false, call.firstPacket,
                     static_cast<uint8_t>(call.answer.audioPt), call.timestamp, mb);
            call.firstPacket = false;
        }
        // Advances for every packet, audio or event, so the timestamp keeps pace with the audio
        // clock.
        call.timestamp += kFrameSamples;
        mem_deref(mb);
    }

    // Two time-outs for calls not yet answered, both from startedMs: no response at all within 8 s
    // gives congestion, and a call still unanswered after AnswerTimeout leaves the line ringing
    // on, as nobody answered. The line is told first, then the call is marked ended, so the tick
    // erases it and its session. Example: AnswerTimeout 90 gives a limit of 90000 ms, so a call
    // that rang from 2 s on fails at 90 s.
    void endOverdueCalls(uint64_t now) {
        const uint64_t limit = uint64_t(config.answerTimeoutSeconds) * 1000;
        for (auto& [line, call] : calls) {
            if (call->ended || call->established)
                continue;
            // A call placed during this tick started after `now` was read.
            const uint64_t elapsed = now > call->startedMs ? now - call->startedMs : 0;
            // A proxy that never answered gives congestion; a call that rang
            // too long is cancelled and the line rings on, as unanswered.
            SipResponse::Line outcome;
            std::string response;
            if (!call->responded && elapsed >= kNoResponseMs) {
                outcome = SipResponse::Line::Congestion;
                response = "408 Request Timeout (no answer from " + config.proxyHost + ")";
            } else if (elapsed >= limit) {
                outcome = SipResponse::Line::RingBack;
                response =
                    "408 Request Timeout (" + std::to_string(config.answerTimeoutSeconds) + " s)";
            } else {
                continue;
            }
            report(*call, [&, id = call->id](SipLine& l) { l.failed(id, outcome, response); });
            call->ended = true;
        }
    }
};

SipAgent::SipAgent(SipCardConfig config, SipLineTable& table)
    : impl_(std::make_unique<Impl>(std::move(config), table)) {}

SipAgent::~SipAgent() {
    stop();
}

// Runs libre's global setup once per process, then starts the thread and waits on a promise for
// setUp's verdict. A failure reaches the caller with its text, and the thread is joined before
// this returns.
bool SipAgent::start(std::string* error) {
    if (impl_->running)
        return true;
    static std::once_flag libreReady;
    std::call_once(libreReady, [] { libre_init(); });
    std::promise<std::string> ready;
    auto started = ready.get_future();
    Impl* impl = impl_.get();
    impl_->thread = std::thread([impl, &ready] {
        std::string why;
        if (impl->setUp(why) != 0) {
            impl->tearDown();
            ready.set_value(why);
            return;
        }
        ready.set_value({});
        // Runs until re_cancel, which the farewell timer issues after a quit.
        re_main(nullptr);
        impl->tearDown();
    });
    std::string why = started.get();
    if (!why.empty()) {
        impl_->thread.join();
        if (error)
            *error = why;
        return false;
    }
    // Set only on success, so post and stop do nothing for an agent that never started.
    impl_->running = true;
    return true;
}

// The pump is cleared first, so the card's lines are not driven after stop. The quit message then
// makes the thread send its farewells and end, and join waits until tearDown is done.
void SipAgent::stop() {
    if (!impl_->running)
        return;
    setPump(nullptr);
    mqueue_push(impl_->queue, kQuitId, nullptr);
    impl_->thread.join();
    impl_->running = false;
}

// Requests are appended in order under the lock, and one wake per batch lets the loop take them;
// nothing is sent from this thread.
void SipAgent::post(uint16_t line, const std::vector<SipLine::Request>& requests) {
    if (!impl_->running)
        return;
    {
        std::lock_guard lock(impl_->commandsMutex);
        for (const auto& request : requests)
            impl_->commands.push_back({line, request});
    }
    mqueue_push(impl_->queue, kWakeId, nullptr);
}

// The swap waits for a pump running in a tick, because runTick holds pumpMutex while it calls the
// pump; once this returns, the old function is no longer in use.
void SipAgent::setPump(std::function<void()> pump) {
    std::lock_guard lock(impl_->pumpMutex);
    impl_->pump = std::move(pump);
}

} // namespace sipcard
