/*
 * Builds SMS-SUBMIT PDUs with SubmitPdu::build and reads each part back with decodeSubmit. One
 * parameterised test compares every part's text, data coding scheme and concatenation fields with
 * the expected split. Another checks the destination address's type, digit count and semi-octets.
 * Separate tests cover refused numbers, malformed UTF-8 and a text needing more parts than one
 * octet can count.
 */
#include "SubmitPdu.h"
#include "PduDecoder.h"

#include <gtest/gtest.h>

using smsmodem::MessageText;
using smsmodem::SubmitPdu;
using smsmodem::test::decodeSubmit;

namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct TextCase {
    const char* name;
    std::string text;
    int dcs;
    std::vector<std::string> parts; // the text each part carries
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class SubmitPduText : public testing::TestWithParam<TextCase> {};

// Each hex starts with a zero-length service-centre field, so tpduOctets is the hex's octets minus
// one: 20 hex characters give 9. Concatenation fields are checked only when there are several
// parts, with the reference 42 passed to build and sequence numbers counted from 1.
TEST_P(SubmitPduText, PartsReadBackAsTheText) {
    const TextCase& c = GetParam();
    const auto text = MessageText::fromUtf8(c.text);
    ASSERT_TRUE(text);
    const auto parts = SubmitPdu::build("13800138000", *text, 42);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), c.parts.size());
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const auto decoded = decodeSubmit((*parts)[i].hex);
        ASSERT_TRUE(decoded) << (*parts)[i].hex;
        EXPECT_EQ(decoded->centreOctets, 0);
        EXPECT_EQ((*parts)[i].tpduOctets, static_cast<int>((*parts)[i].hex.size() / 2 - 1));
        EXPECT_EQ(decoded->dcs, c.dcs);
        EXPECT_EQ(decoded->text, c.parts[i]) << "part " << i + 1;
        EXPECT_EQ(decoded->concatenated, parts->size() > 1);
        if (parts->size() > 1) {
            EXPECT_EQ(decoded->reference, 42);
            EXPECT_EQ(decoded->count, static_cast<int>(parts->size()));
            EXPECT_EQ(decoded->sequence, static_cast<int>(i + 1));
        }
    }
}

const std::string kHan = "专";                 // one UCS2 unit
const std::string kEmoji = "\xF0\x9F\x93\x9E"; // a surrogate pair

// The splits follow from 140 octets of user data: 160 seven-bit characters or 70 UCS2 units fit in
// one part, while a six-octet concatenation header leaves 153 or 67. So 161 'y' become 153 + 8 and
// 140 Han become 67 + 67 + 6. With 66 Han, the two-unit surrogate pair would make 68 units, so it
// opens the second part instead of being cut. '@', '$' and '_' stay 7-bit (0x00), while '[', from
// the GSM extension table, turns the whole text to UCS2 (0x08).
INSTANTIATE_TEST_SUITE_P(
    Texts, SubmitPduText,
    testing::Values(
        TextCase{"Empty", "", 0x00, {""}},
        TextCase{
            "PlainAscii", "Meeting at 9:00, room 3.\r\n", 0x00, {"Meeting at 9:00, room 3.\r\n"}},
        TextCase{"MovedCharacters", "a@b$c_d", 0x00, {"a@b$c_d"}},
        TextCase{"ExtensionCharacterTakesUcs2", "[x]", 0x08, {"[x]"}},
        TextCase{"Chinese", "请于明天上午九点到场\r\n", 0x08, {"请于明天上午九点到场\r\n"}},
        TextCase{"Ascii160IsOneMessage", std::string(160, 'x'), 0x00, {std::string(160, 'x')}},
        TextCase{"Ascii161IsTwo",
                 std::string(161, 'y'),
                 0x00,
                 {std::string(153, 'y'), std::string(8, 'y')}},
        TextCase{"Ucs2SeventyIsOneMessage", repeat(kHan, 70), 0x08, {repeat(kHan, 70)}},
        TextCase{
            "Ucs2SeventyOneIsTwo", repeat(kHan, 71), 0x08, {repeat(kHan, 67), repeat(kHan, 4)}},
        TextCase{"Ucs2ThreeParts",
                 repeat(kHan, 140),
                 0x08,
                 {repeat(kHan, 67), repeat(kHan, 67), repeat(kHan, 6)}},
        TextCase{"SurrogatePairStaysWhole",
                 repeat(kHan, 66) + kEmoji + repeat(kHan, 3),
                 0x08,
                 {repeat(kHan, 66), kEmoji + repeat(kHan, 3)}}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* number;
    int type;
    int length;
    std::string raw;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.number;
}

class SubmitPduNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(SubmitPduNumber, AddressIsSemiOctetsWithType) {
    const NumberCase& c = GetParam();
    ASSERT_TRUE(SubmitPdu::validNumber(c.number));
    const auto parts = SubmitPdu::build(c.number, *MessageText::fromUtf8("hi"), 0);
    ASSERT_TRUE(parts);
    const auto decoded = decodeSubmit(parts->front().hex);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->numberType, c.type);
    EXPECT_EQ(decoded->numberLength, c.length);
    EXPECT_EQ(decoded->numberRaw, c.raw);
}

// Digits are swapped in pairs, so "1234" is 2143, and an odd count pads the last octet with F, so
// "5" is F5. The "+" form gives type 0x91 instead of 0x81, and its length counts digits only.
INSTANTIATE_TEST_SUITE_P(Numbers, SubmitPduNumber,
                         testing::Values(NumberCase{"13800138000", 0x81, 11, "3108108300F0"},
                                         NumberCase{"+8613800138000", 0x91, 13, "683108108300F0"},
                                         NumberCase{"1234", 0x81, 4, "2143"},
                                         NumberCase{"5", 0x81, 1, "F5"}));

// Refused: empty, a lone "+", spaces, a letter, a doubled "+" and 21 digits.
TEST(SubmitPdu, RejectsNumbersThatAreNotDigits) {
    for (const char* number :
         {"", "+", "138 0013 8000", "1380013800a", "++86138", "123456789012345678901"})
        EXPECT_FALSE(SubmitPdu::validNumber(number)) << number;
}

// Each string holds a byte sequence that is not valid UTF-8, so fromUtf8 gives an empty result.
TEST(MessageText, RejectsMalformedUtf8) {
    for (const char* text :
         {"\xC3", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xFFno"})
        EXPECT_FALSE(MessageText::fromUtf8(text)) << text;
}

// 67 × 256 units fill exactly 256 parts of 67, one more than the one-octet part count holds, so
// build gives no parts.
TEST(SubmitPdu, RefusesMoreThan255Parts) {
    const auto text = MessageText::fromUtf8(repeat(kHan, 67 * 256));
    ASSERT_TRUE(text);
    EXPECT_FALSE(SubmitPdu::build("10086", *text, 1));
}

} // namespace
