/*
 * Table-driven tests of ModemAnswer. Each case feeds the pieces in order, as reads from the port
 * might split them, then checks the outcome, the information lines kept and the numeric error
 * code. The cases cover the echoed command, lines split at any byte, unsolicited lines, each kind
 * of final result, the "> " prompt only when one is expected, and input after the final line that
 * leaves the answer as it was.
 */
#include "ModemAnswer.h"

#include <gtest/gtest.h>

using smsmodem::ModemAnswer;
using Outcome = ModemAnswer::Outcome;

namespace {

struct AnswerCase {
    const char* name;
    bool expectPrompt;
    std::vector<std::string> pieces;
    Outcome outcome;
    std::vector<std::string> lines;
    // -1 where the final line carries no numeric code, including "+CME ERROR" with text.
    int errorCode;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class ModemAnswerCases : public testing::TestWithParam<AnswerCase> {};

TEST_P(ModemAnswerCases, ReadsTheAnswer) {
    const AnswerCase& c = GetParam();
    // The echo case depends on this command text, since "AT+CGMI" must be recognised and dropped.
    ModemAnswer answer("AT+CGMI", c.expectPrompt);
    for (const std::string& piece : c.pieces)
        answer.feed(piece);
    EXPECT_EQ(answer.outcome(), c.outcome);
    EXPECT_EQ(answer.lines(), c.lines);
    EXPECT_EQ(answer.errorCode(), c.errorCode);
}

// The last argument names each instance after its case, such as
// Answers/ModemAnswerCases.ReadsTheAnswer/CmsError.
INSTANTIATE_TEST_SUITE_P(
    Answers, ModemAnswerCases,
    testing::Values(
        AnswerCase{"InformationThenOk",
                   false,
                   {"\r\nSIMCOM_Ltd\r\n\r\nOK\r\n"},
                   Outcome::Ok,
                   {"SIMCOM_Ltd"},
                   -1},
        AnswerCase{
            "EchoIsDropped", false, {"AT+CGMI\r\r\nHUAWEI\r\nOK\r\n"}, Outcome::Ok, {"HUAWEI"}, -1},
        AnswerCase{"SplitAnywhere",
                   false,
                   {"\r\nWAV", "ECOM\r", "\n\r\nO", "K", "\r\n"},
                   Outcome::Ok,
                   {"WAVECOM"},
                   -1},
        AnswerCase{"OkWithoutLineEndIsNotYetOk", false, {"\r\nOK"}, Outcome::Pending, {}, -1},
        AnswerCase{"UnsolicitedReportsIgnored",
                   false,
                   {"\r\nRING\r\n+CMTI: \"SM\",2\r\nSIEMENS\r\nOK\r\n"},
                   Outcome::Ok,
                   {"SIEMENS"},
                   -1},
        AnswerCase{"Error", false, {"\r\nERROR\r\n"}, Outcome::Error, {}, -1},
        AnswerCase{"CmsError", false, {"\r\n+CMS ERROR: 500\r\n"}, Outcome::CmsError, {}, 500},
        AnswerCase{
            "CmeErrorWithText", false, {"\r\n+CME ERROR: SIM busy\r\n"}, Outcome::CmeError, {}, -1},
        AnswerCase{"PromptWithoutLineEnd", true, {"\r\n> "}, Outcome::Prompt, {}, -1},
        AnswerCase{"PromptOnlyWhenAwaited", false, {"\r\n> "}, Outcome::Pending, {}, -1},
        AnswerCase{
            "ErrorInsteadOfPrompt", true, {"\r\n+CMS ERROR: 302\r\n"}, Outcome::CmsError, {}, 302},
        AnswerCase{"NothingAfterTheFinalLine",
                   false,
                   {"\r\nOK\r\nLATE\r\nERROR\r\n"},
                   Outcome::Ok,
                   {},
                   -1}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

} // namespace
