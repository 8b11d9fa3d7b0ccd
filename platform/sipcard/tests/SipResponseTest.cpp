/*
 * Checks SipResponse's two static helpers. lineAfterFailure maps a final SIP status (0 for none
 * received) to the line condition an analog exchange would give: Busy, RingBack, Congestion or
 * Sit. text joins a status and its reason phrase for display. Any control or non-ASCII byte
 * becomes '?', one per byte. The reason is capped at 80 bytes. An empty reason leaves just the
 * code with no trailing space.
 */
#include "sipcard/SipResponse.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using sipcard::SipResponse;
using Line = SipResponse::Line;

namespace {

struct Outcome {
    uint16_t code;
    Line line;
};

// Lets gtest show the status code when a case fails.
void PrintTo(const Outcome& c, std::ostream* os) {
    *os << c.code;
}

class SipResponseOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(SipResponseOutcome, GivesWhatAnExchangeWouldPutOnTheLine) {
    // Both the input and the expected line come from the parameter.
    EXPECT_EQ(SipResponse::lineAfterFailure(GetParam().code), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SipResponseOutcome,
    ::testing::Values(
        // The callee is there but will not take the call.
        Outcome{486, Line::Busy}, Outcome{600, Line::Busy}, Outcome{603, Line::Busy},
        // Nobody answered: ringing goes on until the card gives up.
        Outcome{408, Line::RingBack}, Outcome{480, Line::RingBack}, Outcome{487, Line::RingBack},
        // The network could not carry the call.
        Outcome{0, Line::Congestion}, Outcome{500, Line::Congestion},
        Outcome{502, Line::Congestion}, Outcome{503, Line::Congestion},
        Outcome{504, Line::Congestion}, Outcome{599, Line::Congestion},
        // The number cannot be reached as dialled.
        Outcome{404, Line::Sit}, Outcome{484, Line::Sit}, Outcome{604, Line::Sit},
        Outcome{403, Line::Sit}, Outcome{407, Line::Sit}, Outcome{488, Line::Sit},
        Outcome{606, Line::Sit}, Outcome{699, Line::Sit}),
    [](const auto& info) { return std::to_string(info.param.code); });

// `name` becomes the test's name; `text` is the expected output of SipResponse::text.
struct Text {
    const char* name;
    uint16_t code;
    std::string reason;
    std::string text;
};

void PrintTo(const Text& c, std::ostream* os) {
    *os << c.name;
}

class SipResponseText : public ::testing::TestWithParam<Text> {};

TEST_P(SipResponseText, KeepsThePrintableReason) {
    EXPECT_EQ(SipResponse::text(GetParam().code, GetParam().reason), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, SipResponseText,
    ::testing::Values(Text{"Plain", 486, "Busy Here", "486 Busy Here"},
                      Text{"NoReason", 503, "", "503"},
                      Text{"LineBreaks", 404, "Not\r\nFound", "404 Not??Found"},
                      Text{"Controls", 480, std::string("Away\t\0\x1b\x7f", 8), "480 Away????"},
                      Text{"NonAscii", 603,
                           "D\xc3\xa9"
                           "clin\xc3\xa9",
                           "603 D??clin??"},
                      Text{"LongReason", 500, std::string(200, 'x'), "500 " + std::string(80, 'x')},
                      Text{"LongReasonOfControls", 500, std::string(200, '\n'),
                           "500 " + std::string(80, '?')}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
