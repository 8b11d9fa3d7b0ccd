// Lines that call at the same time: the card's side and the SIP agent's
// thread share each line, and ThreadSanitizer watches them here.
#include "SipTrunkFixture.h"

#include "tonecheck/Tonecheck.h"

#include <filesystem>

namespace {

using sipcard::test::SipPeer;

class Simultaneous : public SipTrunk, public ::testing::WithParamInterface<int> {};

// Every line calls at once; each callee answers and presses "1" as a
// telephone event, and every line reads its key.
TEST_P(Simultaneous, CallsAnswerAndKeysArrive) {
    const int lines = GetParam();
    SipPeer far({.scenario = "answer-keys.xml",
                 .calls = lines,
                 .variables = {{"ring_ms", "500"}, {"key_after", "2500"}}});
    startCard(far, lines);
    for (int ch = 0; ch < lines; ++ch)
        dial(ch, "139000" + std::to_string(10000 + ch));
    const auto outcome = results(lines);
    for (int ch = 0; ch < lines; ++ch)
        ASSERT_EQ(outcome[ch], SIG_CONNECTED)
            << "line " << ch << " (" << card_->callResponse(ch) << ")\n"
            << diagnosis(far);
    for (int ch = 0; ch < lines; ++ch)
        EXPECT_EQ(keyHeard(ch, ch == 0 ? 8000 : 200), '1') << "line " << ch;
    for (int ch = 0; ch < lines; ++ch) {
        EXPECT_EQ(CheckPolarity(ch), 1) << "line " << ch << ": answered lines are reversed";
        EXPECT_EQ(card_->callResponse(ch), "200 OK");
        hangUp(ch);
    }
    serve(600);
    EXPECT_EQ(far.waitForExit(10000), 0) << diagnosis(far);
    // Every call was recorded, with the callee's audio.
    for (int ch = 0; ch < lines; ++ch) {
        const std::string recording = card_->callRecording(ch);
        ASSERT_TRUE(std::filesystem::exists(recording)) << recording;
        EXPECT_GT(std::filesystem::file_size(recording), 8000u * 2 * 3);
    }
}

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer the card's signal processing runs many times slower
// and 32 lines no longer keep up with the real clock.
INSTANTIATE_TEST_SUITE_P(Lines, Simultaneous, ::testing::Values(1, 8));
#else
INSTANTIATE_TEST_SUITE_P(Lines, Simultaneous, ::testing::Values(1, 8, 32));
#endif

} // namespace
