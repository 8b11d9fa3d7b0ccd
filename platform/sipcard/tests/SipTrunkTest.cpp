// The SIP trunk behind the card library, as a program sees it: lines seized
// with OffHook, numbers dialled and calls classified by the call-progress
// library, keys read with GetDtmfCode. The far ends are sipp scenarios on
// 127.0.0.1 and everything runs on the real clock.
#include "LoopbackPort.h"
#include "SipTrunkFixture.h"

#include "tonecheck/Tonecheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using sipcard::test::SipPeer;

struct Outcome {
    const char* scenario;
    bool tcp;
    int32_t result;
    const char* response; // the call record's far-side answer
};

class Outcomes : public SipTrunk, public ::testing::WithParamInterface<Outcome> {};

// Each far end's answer becomes what an analog exchange would put on the
// line, and the call-progress library reads it as it reads a real line.
TEST_P(Outcomes, AreReadAsOnAnAnalogLine) {
    const Outcome& c = GetParam();
    SipPeer far({.scenario = c.scenario, .tcp = c.tcp});
    startCard(far, 1);
    dial(0, "13800000001");
    EXPECT_EQ(results(1)[0], c.result) << diagnosis(far);
    EXPECT_EQ(card_->callResponse(0), c.response);
    hangUp(0);
    serve(600);
    // sipp fails a call that did not go as its scenario says: the ACK, the
    // digest answer, the BYE.
    EXPECT_EQ(far.waitForExit(10000), 0) << diagnosis(far);
}

INSTANTIATE_TEST_SUITE_P(
    FarEnds, Outcomes,
    ::testing::Values(Outcome{"busy.xml", false, SIG_BUSY, "486 Busy Here"},
                      Outcome{"busy-everywhere.xml", false, SIG_BUSY, "600 Busy Everywhere"},
                      Outcome{"decline.xml", false, SIG_BUSY, "603 Decline"},
                      Outcome{"server-error.xml", false, SIG_BUSY, "503 Service Unavailable"},
                      Outcome{"unknown.xml", false, SIG_NO_SIGNAL, "404 Not Found"},
                      Outcome{"early-media.xml", false, SIG_BUSY, "486 Busy Here"},
                      Outcome{"auth.xml", false, SIG_CONNECTED, "200 OK"},
                      Outcome{"auth.xml", true, SIG_CONNECTED, "200 OK"}),
    [](const auto& info) {
        std::string name = info.param.scenario;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name + (info.param.tcp ? "_tcp" : "");
    });

// A far end that hangs up while the line listens: the polarity returns and
// busy tone follows, which the call-progress library reports as a hang-up.
TEST_F(SipTrunk, FarEndHangUpIsBusyToneAndPolarityBack) {
    SipPeer far({.scenario = "far-hangup.xml", .variables = {{"hangup_after", "2000"}}});
    startCard(far, 1);
    dial(0, "13800000002");
    ASSERT_EQ(results(1)[0], SIG_CONNECTED) << diagnosis(far);
    int waited = 0;
    while (Sig_CheckBusy(0) == 0 && waited < 8000) {
        serve(200);
        waited += 200;
    }
    EXPECT_EQ(Sig_CheckBusy(0), 1) << diagnosis(far);
    EXPECT_EQ(CheckPolarity(0), 0);
    hangUp(0);
    EXPECT_EQ(far.waitForExit(10000), 0) << diagnosis(far);
}

// Nobody answers: the line rings on (ring-back, not silence) and the
// program's hang-up cancels the call; the record says how far it got.
TEST_F(SipTrunk, UnansweredCallRingsOnAndHangUpCancelsIt) {
    SipPeer far({.scenario = "no-answer.xml"});
    startCard(far, 1);
    dial(0, "13800000003");
    EXPECT_EQ(results(1, 9000)[0], SIG_WORKING);
    uint16_t position = 0, count = 0;
    uint8_t area[512];
    ReadSigBuf(0, &position, &count, area);
    int tonePeriods = 0;
    for (uint16_t i = 0; i < count; ++i)
        tonePeriods += area[(position + i) % 512] & 1;
    EXPECT_GT(tonePeriods, 0) << "ring-back on the line";
    EXPECT_EQ(card_->callResponse(0), "180 Ringing");
    hangUp(0);
    serve(600);
    EXPECT_EQ(far.waitForExit(10000), 0) << "the CANCEL\n" << diagnosis(far);
}

// A 480 ends the attempt on the network side, but on the line it is what an
// unanswered call is: ring-back until the call-progress library gives up.
TEST_F(SipTrunk, UnavailableIsNobodyAnswered) {
    SipPeer far({.scenario = "unavailable.xml"});
    startCard(far, 1);
    dial(0, "13800000004");
    EXPECT_EQ(results(1, 75000)[0], SIG_NO_ANSWER) << diagnosis(far);
    EXPECT_EQ(card_->callResponse(0), "480 Temporarily Unavailable");
    hangUp(0);
    EXPECT_EQ(far.waitForExit(10000), 0) << diagnosis(far);
}

// The lines only call out: a call towards the card is declined, and a
// line seized afterwards still works.
TEST_F(SipTrunk, IncomingCallsAreDeclined) {
    SipPeer far({.scenario = "busy.xml"});
    const int port = sipcard::test::freeLoopbackPort();
    startCard(far, 1, "LocalPort=" + std::to_string(port) + "\n");
    SipPeer caller({.scenario = "uac/rejected.xml",
                    .variables = {{"expect", "603"}},
                    .keys = {{"rtp_port", "40000"}},
                    .arguments = {"-s", "6001"},
                    .remote = "127.0.0.1:" + std::to_string(port)});
    EXPECT_EQ(caller.waitForExit(10000), 0) << diagnosis(caller);
    dial(0, "13800000005");
    EXPECT_EQ(results(1)[0], SIG_BUSY) << diagnosis(far);
    hangUp(0);
}

// A proxy nobody listens on: the call fails within the transaction time-out
// instead of holding the line, and the line says congestion.
TEST_F(SipTrunk, SilentProxyIsCongestionNotAHang) {
    const int port = sipcard::test::freeLoopbackPort();
    const std::string path = folder_ + "/SIPCARD.INI";
    std::ofstream(path) << "[SipCard]\nEnabled=1\nProxy=127.0.0.1:" << port
                        << "\nUser=clerk\nLines=1\nInterDigit=1500\n";
    card_ = carddriver::CardDevices::build();
    ASSERT_EQ(card_->fault(), "");
    carddriver::CardDevices::install(card_);
    loadAndEnable(1);
    ASSERT_EQ(Sig_Init(0), 0);
    dial(0, "13800000006");
    EXPECT_EQ(results(1, 19000)[0], SIG_BUSY) << "congestion, dialled again like busy";
    EXPECT_EQ(card_->callResponse(0), "408 Request Timeout (no answer from 127.0.0.1)");
    hangUp(0);
}

// A password in a file others can read stops the card, with the reason.
TEST_F(SipTrunk, PasswordReadableByOthersStopsTheCard) {
    const std::string path = folder_ + "/SIPCARD.INI";
    std::ofstream(path) << "[SipCard]\nEnabled=1\nProxy=127.0.0.1:5060\nUser=clerk\n"
                           "Password=s3cret\n";
    ::chmod(path.c_str(), 0644);
    card_ = carddriver::CardDevices::build();
    EXPECT_NE(card_->fault().find("chmod 600"), std::string::npos) << card_->fault();
    EXPECT_EQ(card_->fault().find("s3cret"), std::string::npos) << "the password never shows";
    carddriver::CardDevices::install(card_);
    EXPECT_NE(LoadDRV(), 0);
}

} // namespace
