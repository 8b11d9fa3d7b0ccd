/*
 * Checks NotificationText, which builds the invitation text given to an expert and the list of
 * numbers to dial. compose joins the configured pieces around the evaluation day, the start time
 * and the place, and it accepts the day and the time either as date-time values or as stored text.
 * fromConfig reads the pieces from Config.Ini in the test's temporary home, with a default for
 * each key. dialQueue turns result rows into phone numbers.
 */
#include "NotificationText.h"
#include "TempHome.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

const QDateTime kDay(QDate(2026, 5, 20), QTime(0, 0));
// The start time is kept as a time of day on whatever day it was typed.
const QDateTime kStart(QDate(2025, 1, 3), QTime(9, 30));

TEST(NotificationTextTest, ThePiecesFramePlaceDateAndTimeAndTheInstructionsAreSaidTwice) {
    const NotificationText::Pieces pieces{"A", "B", "C", "C"};
    // The day comes out without leading zeros and the time to the second; the place follows the
    // second piece, and both instruction pieces close the text.
    EXPECT_EQ(NotificationText::compose(pieces, kDay, kStart, "P"),
              "A2026/5/20，开标时间：09:30:00BPCC");
    // Stored as text by another engine or an import: the same words.
    EXPECT_EQ(NotificationText::compose(pieces, "2026-05-20 00:00:00", "2025-01-03T09:30:00", "P"),
              "A2026/5/20，开标时间：09:30:00BPCC");
    // A project without its dates speaks nothing false.
    EXPECT_EQ(NotificationText::compose(pieces, QVariant(), QVariant(), "P"), "A，开标时间：BPCC");
}

TEST(NotificationTextTest, ConfigIniSuppliesThePiecesAndEachReadingHasItsOwnDefault) {
    // TempHome gives an empty home directory, so the first read finds no Config.Ini and every
    // piece takes its default.
    TempHome home;
    NotificationText::Pieces p = NotificationText::fromConfig();
    EXPECT_EQ(p.str1, "尊敬的专家，您好，您被评标专家系统抽取为评标专家，开标日期:");
    EXPECT_EQ(p.str2, ",评标地点：");
    EXPECT_EQ(p.str3First, ",同意参加评标请按1键，不能参加请按2键，重听请按9键!");
    EXPECT_EQ(p.str3Second, "同意参加评标请按1键，不能参加请按2键，重听请按9键!");
    // A single str3 key fills both instruction pieces, as the two C's in the composed text show.
    home.write("Config.Ini", "[COMSET]\nstr1=A\nstr2=B\nstr3=C\n");
    p = NotificationText::fromConfig();
    EXPECT_EQ(NotificationText::compose(p, kDay, kStart, "P"),
              "A2026/5/20，开标时间：09:30:00BPCC");
}

struct QueueCase {
    const char* name;
    bool everyone;
    QStringList expected;
};

class DialQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(DialQueueTest, NumbersInResultOrderEachOnce) {
    // The rows test the trimming of the padded number, the skipping of the blank one, and a
    // repeated number that must be dialled only once.
    const QList<NotificationText::ResultLine> rows{
        {"13900000001", "待联系"}, {"13900000002", "同意参加评标"},
        {" 13900000003 ", "出差"}, {"", "待联系"},
        {"13900000001", "待联系"}, {"13900000004", "待联系"}};
    EXPECT_EQ(NotificationText::dialQueue(rows, GetParam().everyone), GetParam().expected);
}

// With everyone false, only the rows still marked with the not-contacted status are kept, in the
// order they appear.
INSTANTIATE_TEST_SUITE_P(
    Choices, DialQueueTest,
    ::testing::Values(
        QueueCase{"Everyone", true, {"13900000001", "13900000002", "13900000003", "13900000004"}},
        QueueCase{"NotContactedYet", false, {"13900000001", "13900000004"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
