// The far end's answer to the offer a call makes: which of our formats it
// settled on and where the audio goes.
#include "SdpAnswer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using sipcard::SdpAnswer;

namespace {

// One answer case: the media section and connection line the far end sends, and what SdpAnswer
// must make of it. audioPt and eventPt stay -1 and ulaw stays false when the case expects none.
struct Answer {
    const char* name;
    std::string media; // the answer's m= line and what follows it
    // Session-level connection line; a case sets it empty to leave the session without one, as
    // ConnectionInTheMedia and NoConnection do.
    std::string connection = "c=IN IP4 192.0.2.10\r\n";
    bool usable = true;
    int audioPt = -1;
    bool ulaw = false;
    int eventPt = -1;
    // The remote address as re_snprintf's %J prints it, address then port, with an IPv6 address in
    // brackets.
    const char* remote = "192.0.2.10:30000";
};

// Lets gtest name a case by its name instead of dumping its bytes.
void PrintTo(const Answer& c, std::ostream* os) {
    *os << c.name;
}

class SdpAnswerTest : public ::testing::TestWithParam<Answer> {
protected:
    // The offer of a call: PCMA, PCMU and telephone events, as calls make it.
    void SetUp() override {
        // The local address carries port 0; the offer's audio port comes from sdp_media_add
        // instead.
        struct sa local {};
        ASSERT_EQ(sa_set_str(&local, "192.0.2.1", 0), 0);
        ASSERT_EQ(sdp_session_alloc(&sdp_, &local), 0);
        ASSERT_EQ(sdp_media_add(&media_, sdp_, "audio", 20000, "RTP/AVP"), 0);
        // The formats go in the order PCMA, PCMU, telephone-event, with static numbers 8 and 0 and
        // dynamic 101, so each answer case can pick among all three.
        ASSERT_EQ(sdp_format_add(nullptr, media_, false, "8", "PCMA", 8000, 1, nullptr, nullptr,
                                 nullptr, false, nullptr),
                  0);
        ASSERT_EQ(sdp_format_add(nullptr, media_, false, "0", "PCMU", 8000, 1, nullptr, nullptr,
                                 nullptr, false, nullptr),
                  0);
        ASSERT_EQ(sdp_format_add(nullptr, media_, false, "101", "telephone-event", 8000, 1, nullptr,
                                 nullptr, nullptr, false, "0-15"),
                  0);
        ASSERT_EQ(sdp_media_set_lattr(media_, true, "ptime", "%u", 20u), 0);
        struct mbuf* offer = nullptr;
        // The encoded offer is freed at once; encoding it leaves the session as having offered, so
        // sdp_decode below takes the text, with offer false, as its answer.
        ASSERT_EQ(sdp_encode(&offer, sdp_, true), 0);
        mem_deref(offer);
    }
    void TearDown() override {
        mem_deref(media_);
        mem_deref(sdp_);
    }

    // Feeds `text` to the session as the far end's answer and reads the result off the audio
    // media. EXPECT is used because a helper that returns a value cannot ASSERT; a decode failure
    // is reported, and SdpAnswer still reads whatever the media holds.
    SdpAnswer answer(const std::string& text) {
        struct mbuf* mb = mbuf_alloc(text.size() + 1);
        mbuf_write_str(mb, text.c_str());
        // mbuf_write_str leaves the position at the end, and decoding must start from the first
        // byte.
        mb->pos = 0;
        EXPECT_EQ(sdp_decode(sdp_, mb, false), 0) << text;
        mem_deref(mb);
        return SdpAnswer::of(media_);
    }

    struct sdp_session* sdp_ = nullptr;
    struct sdp_media* media_ = nullptr;
};

// The answer's session part is fixed, with the case's connection line placed before t=. Only
// usable answers have their format, event number and remote address compared.
TEST_P(SdpAnswerTest, SettlesTheCallsAudio) {
    const Answer& c = GetParam();
    const SdpAnswer got = answer("v=0\r\n"
                                 "o=- 4711 1 IN IP4 192.0.2.10\r\n"
                                 "s=-\r\n" +
                                 c.connection + "t=0 0\r\n" + c.media);
    ASSERT_EQ(got.usable(), c.usable) << c.media;
    if (!c.usable)
        return;
    EXPECT_EQ(got.audioPt, c.audioPt);
    EXPECT_EQ(got.ulaw, c.ulaw);
    EXPECT_EQ(got.eventPt, c.eventPt);
    char address[64] = {};
    ASSERT_GT(re_snprintf(address, sizeof address, "%J", &got.remote), 0);
    EXPECT_STREQ(address, c.remote);
}

// Telephone events at dynamic payload type 101 carrying events 0-15, matching what the offer set
// up.
const std::string kEvents = "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\n";

// Where the answer lists both PCMA and PCMU, the first listed wins: BothPcmuFirst gives 0 with
// ulaw. Telephone events never become the audio format wherever they are listed, and an unknown
// codec ahead of a known one is passed over. An answer is unusable with port 0, with no connection
// line at either level, with no PCMA or PCMU at 8000 Hz, or with events alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, SdpAnswerTest,
    ::testing::Values(
        Answer{.name = "PcmaOnly",
               .media = "m=audio 30000 RTP/AVP 8 101\r\na=rtpmap:8 PCMA/8000\r\n" + kEvents,
               .audioPt = 8,
               .eventPt = 101},
        Answer{.name = "PcmuOnly",
               .media = "m=audio 30000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\n" + kEvents,
               .audioPt = 0,
               .ulaw = true,
               .eventPt = 101},
        Answer{.name = "BothPcmaFirst",
               .media = "m=audio 30000 RTP/AVP 8 0 101\r\na=rtpmap:8 PCMA/8000\r\n"
                        "a=rtpmap:0 PCMU/8000\r\n" +
                        kEvents,
               .audioPt = 8,
               .eventPt = 101},
        Answer{.name = "BothPcmuFirst",
               .media = "m=audio 30000 RTP/AVP 0 8 101\r\na=rtpmap:0 PCMU/8000\r\n"
                        "a=rtpmap:8 PCMA/8000\r\n" +
                        kEvents,
               .audioPt = 0,
               .ulaw = true,
               .eventPt = 101},
        Answer{.name = "EventsListedFirst",
               .media = "m=audio 30000 RTP/AVP 101 8\r\na=rtpmap:8 PCMA/8000\r\n" + kEvents,
               .audioPt = 8,
               .eventPt = 101},
        Answer{.name = "DynamicEventNumber",
               .media = "m=audio 30000 RTP/AVP 8 96\r\na=rtpmap:8 PCMA/8000\r\n"
                        "a=rtpmap:96 telephone-event/8000\r\na=fmtp:96 0-16\r\n",
               .audioPt = 8,
               .eventPt = 96},
        Answer{.name = "DynamicNumberForPcma",
               .media = "m=audio 30000 RTP/AVP 97\r\na=rtpmap:97 pcma/8000/1\r\n",
               .audioPt = 97},
        Answer{.name = "NoEvents",
               .media = "m=audio 30000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n",
               .audioPt = 8},
        Answer{
            .name = "UnknownCodecBeforePcmu",
            .media =
                "m=audio 30000 RTP/AVP 18 0\r\na=rtpmap:18 G729/8000\r\na=rtpmap:0 PCMU/8000\r\n",
            .audioPt = 0,
            .ulaw = true},
        // Static payload types need no rtpmap, and some gateways send none.
        Answer{.name = "StaticPcmaWithoutRtpmap",
               .media = "m=audio 30000 RTP/AVP 8 101\r\n" + kEvents,
               .audioPt = 8,
               .eventPt = 101},
        Answer{.name = "StaticPcmuWithoutRtpmap",
               .media = "m=audio 30000 RTP/AVP 0\r\n",
               .audioPt = 0,
               .ulaw = true},
        Answer{
            .name = "ConnectionInTheMedia",
            .media = "m=audio 30000 RTP/AVP 8\r\nc=IN IP4 198.51.100.5\r\na=rtpmap:8 PCMA/8000\r\n",
            .connection = "",
            .audioPt = 8,
            .remote = "198.51.100.5:30000"},
        Answer{.name = "V6Connection",
               .media = "m=audio 30000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n",
               .connection = "c=IN IP6 2001:db8::10\r\n",
               .audioPt = 8,
               .remote = "[2001:db8::10]:30000"},
        Answer{.name = "MediaRejected",
               .media = "m=audio 0 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n",
               .usable = false},
        Answer{.name = "NoConnection",
               .media = "m=audio 30000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n",
               .connection = "",
               .usable = false},
        Answer{.name = "UnknownCodecOnly",
               .media = "m=audio 30000 RTP/AVP 18\r\na=rtpmap:18 G729/8000\r\n",
               .usable = false},
        Answer{.name = "PcmaAtAnotherRate",
               .media = "m=audio 30000 RTP/AVP 8\r\na=rtpmap:8 PCMA/16000\r\n",
               .usable = false},
        Answer{.name = "EventsOnly",
               .media = "m=audio 30000 RTP/AVP 101\r\n" + kEvents,
               .usable = false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
