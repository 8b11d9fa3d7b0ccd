// The far ends the SIP trunk tests call, checked without the trunk: each
// sipp scenario against a sipp caller that sends the trunk's own offer, and
// the baresip callee. Both sides must end with 0; what the far end sends as
// media is caught on the offer's port and judged by spandsp.

#include "SipPeer.h"
#include "BaresipPeer.h"
#include "RtpCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The reference library's headers need their own order.
// clang-format off
#include <spandsp/telephony.h>
#include <spandsp/bit_operations.h>
#include <spandsp/logging.h>
#include <spandsp/g711.h>
#include <spandsp/super_tone_rx.h>
#include <spandsp/dtmf.h>
// clang-format on

using sipcard::test::BaresipPeer;
using sipcard::test::RtpCapture;
using sipcard::test::RtpPacket;
using sipcard::test::SipPeer;
using sipcard::test::SipPeerOptions;

namespace {

// Every case runs three calls, so a key test expects "111": one key per call.
constexpr int calls = 3;
// Bounds each waitForExit on either sipp side. A hung scenario fails the expectation instead of
// blocking the test.
constexpr int exitTimeoutMs = 30000;
// RTP payload type numbers that the captured packets are sorted by. 8 is the static type for PCMA
// (G.711 A-law).
constexpr int pcma = 8;
// Dynamic payload type the key events are looked for under. A key event counts only when it
// arrives with this type.
constexpr int telephoneEvent = 101;

// What the caller must find in the far end's RTP.
enum class Media { None, KeyEvent, KeyInBand, Audio };

// One row of the case table. The far end runs `scenario` with `farOptions`. The caller runs
// uac/`caller` with `callerOptions` and `callerArguments` appended to its fixed arguments. `tcp`
// applies to both sides. `media` picks which check runs on the captured RTP.
struct PeerCase {
    const char* name;
    const char* scenario;
    std::vector<std::pair<std::string, std::string>> farOptions;
    const char* caller;
    std::vector<std::pair<std::string, std::string>> callerOptions;
    std::vector<std::string> callerArguments;
    bool tcp;
    Media media;
};

// Lets gtest print a failing parameter as its case name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const PeerCase& c) {
    return out << c.name;
}

// Keys spandsp's receiver hears in the PCMA packets, in arrival order.
std::string keysInBand(const std::vector<RtpPacket>& packets) {
    // A single receiver is fed every packet, so a tone split over packet boundaries is still
    // heard. Packets from different calls are simply concatenated in arrival order. It is freed
    // before returning.
    dtmf_rx_state_t* rx = dtmf_rx_init(nullptr, nullptr, nullptr);
    std::string keys;
    for (const RtpPacket& packet : packets) {
        if (packet.payloadType != pcma)
            continue;
        // Each A-law byte becomes one 16-bit linear sample, the input spandsp's DTMF receiver
        // takes.
        std::vector<int16_t> samples;
        for (uint8_t code : packet.payload)
            samples.push_back(alaw_to_linear(code));
        dtmf_rx(rx, samples.data(), static_cast<int>(samples.size()));
        // dtmf_rx_get copies at most sizeof got keys and returns how many it copied. Only that
        // many bytes are appended, with no terminator needed.
        char got[32];
        keys.append(got, static_cast<size_t>(dtmf_rx_get(rx, got, sizeof got)));
    }
    dtmf_rx_free(rx);
    return keys;
}

// Keys whose RFC 4733 event ended (E bit), once per event however often
// its end packet is repeated.
std::string keysAsEvents(const std::vector<RtpPacket>& packets) {
    // Indexed by the RFC 4733 event code: 0–9 are digits, 10 '*', 11 '#', 12–15 'A'–'D'.
    static const char names[] = "0123456789*#ABCD";
    std::string keys;
    // A key is counted on the first end packet after a packet without E. For example, start(1)
    // start(1) end(1) end(1) end(1) yields "1": the first end flips `ended` to true and the
    // repeats are skipped. The next call's start packet clears it again. Because `ended` starts
    // true, an end packet with no start before it is not counted.
    bool ended = true;
    for (const RtpPacket& packet : packets) {
        // Skips other payload types and anything shorter than the 4-byte event payload (event,
        // E/R/volume, duration).
        if (packet.payloadType != telephoneEvent || packet.payload.size() < 4)
            continue;
        // E is the top bit of the second byte.
        const bool end = (packet.payload[1] & 0x80) != 0;
        // Codes 16 and above have no entry in `names` and are dropped.
        if (end && !ended && packet.payload[0] < 16)
            keys += names[packet.payload[0]];
        ended = end;
    }
    return keys;
}

// Counts packets of one payload type; each bool comparison adds 0 or 1.
int countOf(const std::vector<RtpPacket>& packets, int payloadType) {
    int n = 0;
    for (const RtpPacket& packet : packets)
        n += packet.payloadType == payloadType;
    return n;
}

class SipPeerTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(SipPeerTest, FarEndAndCallerBothSucceed) {
    const PeerCase& c = GetParam();
    // The far end serves `calls` calls before it exits.
    SipPeer far({.scenario = c.scenario, .calls = calls, .tcp = c.tcp, .variables = c.farOptions});
    RtpCapture media;
    // Fixed sipp arguments: the number to call, the call rate, and -nd to turn off sipp's default
    // behaviours. Case-specific arguments such as digest credentials follow them.
    std::vector<std::string> arguments{"-s", "1234", "-r", "10", "-nd"};
    arguments.insert(arguments.end(), c.callerArguments.begin(), c.callerArguments.end());
    // Keys are told apart only call after call: sipp plays the same
    // recording from the same port to every call.
    const bool oneAtATime = c.media == Media::KeyEvent || c.media == Media::KeyInBand;
    // `rtp_port` puts the capture socket's port into the caller's offer, so whatever the far end
    // sends as media lands in `media`. `limit` caps concurrent calls; with 1 the calls run
    // strictly one after another, so each key is heard in a separate stretch of audio.
    SipPeer caller({.scenario = std::string("uac/") + c.caller,
                    .calls = calls,
                    .limit = oneAtATime ? 1 : calls,
                    .tcp = c.tcp,
                    .variables = c.callerOptions,
                    .keys = {{"rtp_port", std::to_string(media.port())}},
                    .arguments = arguments,
                    .remote = far.address()});

    // Both exits are checked with EXPECT, so the far end is still waited for and its logs shown
    // when the caller fails.
    EXPECT_EQ(caller.waitForExit(exitTimeoutMs), 0) << caller.commandLine() << "\n"
                                                    << caller.errorLog() << caller.messageLog();
    EXPECT_EQ(far.waitForExit(exitTimeoutMs), 0) << far.commandLine() << "\n"
                                                 << far.errorLog() << far.messageLog();

    // Taken only after both sides exited, so every call's media is in the capture.
    const std::vector<RtpPacket> packets = media.take();
    switch (c.media) {
    case Media::None:
        // Rejections and hang-ups before media must send nothing at all, neither audio nor events.
        EXPECT_TRUE(packets.empty());
        break;
    case Media::KeyEvent:
        // Three calls, one telephone-event key each, gives "111". Any PCMA packet would mean audio
        // was sent alongside the events.
        EXPECT_EQ(keysAsEvents(packets), std::string(calls, '1'));
        EXPECT_EQ(countOf(packets, pcma), 0);
        break;
    case Media::KeyInBand:
        // In-band keys must come as audio only. A telephone-event packet would let the test pass
        // on events.
        EXPECT_EQ(keysInBand(packets), std::string(calls, '1'));
        EXPECT_EQ(countOf(packets, telephoneEvent), 0);
        break;
    case Media::Audio:
        // Early media must carry audio but no key tone.
        EXPECT_GT(countOf(packets, pcma), 0);
        EXPECT_EQ(keysInBand(packets), "");
        break;
    }
}

// Short waits keep the cases quick; the defaults are what a backend test gets.
const std::vector<std::pair<std::string, std::string>> quickAnswer{{"ring_ms", "200"},
                                                                   {"key_after", "300"}};

// Test names come from PeerCase::name. The rejection cases all share uac/rejected.xml and pass it
// the expected status through `expect`. EarlyMediaThenBusy is the only rejection expected to
// deliver audio. The key cases give the caller a 1200 ms hold; HangupBeforeKey and DigestAuth give
// it 300 ms and expect no media.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, SipPeerTest,
    ::testing::Values(
        PeerCase{
            "Busy", "busy.xml", {}, "rejected.xml", {{"expect", "486"}}, {}, false, Media::None},
        PeerCase{"BusyEverywhere",
                 "busy-everywhere.xml",
                 {},
                 "rejected.xml",
                 {{"expect", "600"}},
                 {},
                 false,
                 Media::None},
        PeerCase{"Decline",
                 "decline.xml",
                 {},
                 "rejected.xml",
                 {{"expect", "603"}},
                 {},
                 false,
                 Media::None},
        PeerCase{"Unknown",
                 "unknown.xml",
                 {},
                 "rejected.xml",
                 {{"expect", "404"}},
                 {},
                 false,
                 Media::None},
        PeerCase{"Unavailable",
                 "unavailable.xml",
                 {},
                 "rejected.xml",
                 {{"expect", "480"}},
                 {},
                 false,
                 Media::None},
        PeerCase{"ServerError",
                 "server-error.xml",
                 {},
                 "rejected.xml",
                 {{"expect", "503"}},
                 {},
                 false,
                 Media::None},
        PeerCase{"EarlyMediaThenBusy",
                 "early-media.xml",
                 {{"early_ms", "1000"}},
                 "rejected.xml",
                 {{"expect", "486"}},
                 {},
                 false,
                 Media::Audio},
        PeerCase{"NoAnswerCancelled",
                 "no-answer.xml",
                 {},
                 "cancel.xml",
                 {{"ring_ms", "300"}},
                 {},
                 false,
                 Media::None},
        PeerCase{"FarHangup",
                 "far-hangup.xml",
                 {{"ring_ms", "200"}, {"hangup_after", "500"}},
                 "far-hangup.xml",
                 {},
                 {},
                 false,
                 Media::None},
        PeerCase{"FarHangupOverTcp",
                 "far-hangup.xml",
                 {{"ring_ms", "200"}, {"hangup_after", "500"}},
                 "far-hangup.xml",
                 {},
                 {},
                 true,
                 Media::None},
        PeerCase{"AnswerKeyEvent",
                 "answer-keys.xml",
                 quickAnswer,
                 "answer.xml",
                 {{"hold_ms", "1200"}},
                 {},
                 false,
                 Media::KeyEvent},
        PeerCase{"AnswerKeyEventOverTcp",
                 "answer-keys.xml",
                 quickAnswer,
                 "answer.xml",
                 {{"hold_ms", "1200"}},
                 {},
                 true,
                 Media::KeyEvent},
        PeerCase{"AnswerKeyInBand",
                 "answer-audio-keys.xml",
                 quickAnswer,
                 "answer.xml",
                 {{"hold_ms", "1200"}},
                 {},
                 false,
                 Media::KeyInBand},
        PeerCase{"HangupBeforeKey",
                 "answer-keys.xml",
                 {{"ring_ms", "200"}},
                 "answer.xml",
                 {{"hold_ms", "300"}},
                 {},
                 false,
                 Media::None},
        PeerCase{"DigestAuth",
                 "auth.xml",
                 {},
                 "answer.xml",
                 {{"hold_ms", "300"}},
                 {"-au", "clerk", "-ap", "s3cret"},
                 false,
                 Media::None}),
    [](const ::testing::TestParamInfo<PeerCase>& info) { return std::string(info.param.name); });

// Wrong credentials must fail the far end, or a trunk that sends a bad
// digest would pass its test.
TEST(SipPeerAuth, WrongPasswordFailsTheFarEnd) {
    // Runs auth.xml with its defaults against a caller whose password differs from the DigestAuth
    // case. Both sides must exit 1 and the far end must have sent 403 Forbidden. Without this, a
    // far end that accepted any digest would still pass DigestAuth.
    SipPeer far({.scenario = "auth.xml"});
    SipPeer caller({.scenario = "uac/answer.xml",
                    .keys = {{"rtp_port", "9"}},
                    .arguments = {"-s", "1234", "-nd", "-au", "clerk", "-ap", "secret"},
                    .remote = far.address()});
    EXPECT_EQ(caller.waitForExit(exitTimeoutMs), 1) << caller.errorLog();
    EXPECT_EQ(far.waitForExit(exitTimeoutMs), 1) << far.errorLog() << far.messageLog();
    EXPECT_NE(far.messageLog().find("SIP/2.0 403 Forbidden"), std::string::npos);
}

// A far end that is stopped while it waits is killed and reaped at once.
TEST(SipPeerProcess, StopEndsAFarEndThatStillWaits) {
    // no-answer.xml waits for the caller, so after 200 ms the process is still running and
    // waitForExit yields nullopt.
    SipPeer far({.scenario = "no-answer.xml"});
    EXPECT_EQ(far.waitForExit(200), std::nullopt);
    // After stop, a zero wait must already report an exit status, so stop has killed and reaped
    // the process.
    far.stop();
    EXPECT_TRUE(far.waitForExit(0).has_value());
}

// baresip answers, and 4 s later its audio carries key "1" in band.
TEST(BaresipPeer, AnswersAndSendsKeyOneInBand) {
    // The caller dials the callee's own number at its address. It holds 5500 ms, long enough for
    // the key that comes 4 s after answer. Exactly one '1' must be heard, and the callee must
    // still be running after the call.
    BaresipPeer callee;
    RtpCapture media;
    SipPeer caller({.scenario = "uac/answer.xml",
                    .variables = {{"hold_ms", "5500"}},
                    .keys = {{"rtp_port", std::to_string(media.port())}},
                    .arguments = {"-s", callee.number(), "-nd"},
                    .remote = callee.address()});
    EXPECT_EQ(caller.waitForExit(exitTimeoutMs), 0) << caller.errorLog() << callee.log();
    const std::vector<RtpPacket> packets = media.take();
    EXPECT_EQ(keysInBand(packets), "1") << callee.log();
    EXPECT_TRUE(callee.running()) << callee.log();
}

} // namespace
