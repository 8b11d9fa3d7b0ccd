// The card port over the card library itself: what the card tells of a
// line's call reaches the call engine as text.
#include "LinecardBinding.h"
#include "../../workbook/tests/QStringPrinter.h"

#include <carddriver/CardDevices.h>
#include <carddriver/SoftCard.h>
#include <carddriver/TrunkExchange.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A SIP trunk whose lines' final answers the test sets.
class AnsweringTrunk : public carddriver::TrunkExchange {
public:
    explicit AnsweringTrunk(std::vector<std::string> answers) : answers_(std::move(answers)) {}
    uint8_t carry(uint16_t, bool, uint8_t) override { return 0xD5; }
    bool ringing(uint16_t) const override { return false; }
    bool polarityReversed(uint16_t) const override { return false; }
    // Channels past the list, or the empty third entry, give an empty answer.
    std::string callResponse(uint16_t channel) const override {
        return channel < answers_.size() ? answers_[channel] : std::string();
    }

private:
    std::vector<std::string> answers_;
};

class LinecardBindingTest : public ::testing::Test {
protected:
    // The card is installed through CardDevices before each test so that LinecardBinding finds it.
    // TearDown installs nullptr so that no card carries over into later tests.
    void SetUp() override {
        auto card = std::make_shared<carddriver::SoftCard>(carddriver::SoftCardConfig{});
        // Channel 0 gets a busy answer, channel 1 a refusal with non-ASCII text, and channel 2 no
        // answer.
        card->setExchange(std::make_shared<AnsweringTrunk>(
            std::vector<std::string>{"486 Busy Here", "603 拒绝", ""}));
        carddriver::CardDevices::install(card);
    }
    void TearDown() override { carddriver::CardDevices::install(nullptr); }
};

TEST_F(LinecardBindingTest, TheFarSidesAnswerIsTheLinesOwnAsText) {
    LinecardBinding card;
    EXPECT_EQ(card.callResponse(0), "486 Busy Here");
    EXPECT_EQ(card.callResponse(1), "603 拒绝");
    EXPECT_EQ(card.callResponse(2), "");
    // A negative channel must come back empty rather than reach the trunk's vector.
    EXPECT_EQ(card.callResponse(-1), "") << "a channel the library refuses has no answer";
    EXPECT_EQ(card.callRecording(0), "") << "the answer is not the recording's name";
}

} // namespace
