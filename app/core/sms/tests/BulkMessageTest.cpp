/*
 * Checks the bulk message helpers and the modem port list by their results. The cases cover the
 * length shown for the message box and the CR LF text with its one-line INI form. They also read
 * number files in UTF-8 with a byte order mark or in GBK. The last cases list modem devices from a
 * temporary directory and look up baud rates by index. TempHome gives each test its own files.
 */
#include "BulkMessage.h"
#include "GbkCodec.h"
#include "ModemPorts.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// One case of the parameterized length test: a name for the test listing, the box text as UTF-8,
// and the length expected.
struct LengthCase {
    const char* name;
    const char* box;
    int shown;
};

class BulkMessageLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(BulkMessageLength, CountsGbkBytesWithALineBreakAfterEveryLine) {
    EXPECT_EQ(BulkMessage::lengthShown(QString::fromUtf8(GetParam().box)), GetParam().shown);
}

// The expected values fit half the GBK bytes of the text with CR LF after every line, rounded
// down. "abc" is 3 + 2 = 5, shown as 2; "a\n\nb" is 1 + 2 + 2 + 1 + 2 = 8, shown as 4. A trailing
// break starts no line, and CR LF input counts like "\n".
INSTANTIATE_TEST_SUITE_P(
    Boxes, BulkMessageLength,
    ::testing::Values(LengthCase{"Empty", "", 0},
                      // 20 bytes and the line break
                      LengthCase{"TenChineseCharacters", "尊敬的专家您好请准时", 11},
                      LengthCase{"Latin", "abc", 2}, LengthCase{"TwoLines", "中\n文", 4},
                      LengthCase{"EndingLineBreakStartsNoLine", "中文\n", 3},
                      LengthCase{"BlankLineInside", "a\n\nb", 4},
                      LengthCase{"WindowsLineBreaks", "中\r\n文\r\n", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BulkMessage, TextCarriesCrLfAfterEveryLine) {
    // Every line, the last included, ends in CR LF, and a blank line inside is kept; an empty text
    // stays empty.
    EXPECT_EQ(BulkMessage::withLineBreaks("第一行\n\n第三行\n"), "第一行\r\n\r\n第三行\r\n");
    EXPECT_EQ(BulkMessage::withLineBreaks(""), "");
}

TEST(BulkMessage, TextKeepsItsLinesInOneIniValue) {
    for (const QString& text : {QStringLiteral("第一行\n\n第三行"), QStringLiteral("C:\\路径\\n"),
                                QStringLiteral("请在此输入短信内容")}) {
        EXPECT_FALSE(BulkMessage::toIniValue(text).contains('\n'));
        // The INI form must hold no raw line break and must give the text back unchanged,
        // including a literal backslash before n as in the path case.
        EXPECT_EQ(BulkMessage::fromIniValue(BulkMessage::toIniValue(text)), text);
    }
    EXPECT_EQ(BulkMessage::fromIniValue("a\\nb"), "a\nb");
}

TEST(BulkMessage, NumberFilesKeepBlankLinesInEitherEncoding) {
    TempHome home;
    // A byte order mark and CR LF ends; neither appears in the result, and the blank line stays as
    // an empty entry.
    home.write("utf8.txt", "\xEF\xBB\xBF"
                           "13900000001\r\n\r\n13900000002\r\n");
    // A GBK file with a Chinese character; the line is kept whole, the space and name included.
    home.write("gbk.txt", GbkCodec::fromUnicode("13900000003 张\n\n13900000004"));
    const QStringList expected{"13900000001", "", "13900000002"};
    QStringList lines;
    QString error;
    ASSERT_TRUE(BulkMessage::readLines(home.path("utf8.txt"), &lines, &error));
    EXPECT_EQ(lines, expected);
    ASSERT_TRUE(BulkMessage::readLines(home.path("gbk.txt"), &lines, &error));
    EXPECT_EQ(lines, (QStringList{"13900000003 张", "", "13900000004"}));
    // A missing file fails with an error that names it.
    EXPECT_FALSE(BulkMessage::readLines(home.path("missing.txt"), &lines, &error));
    EXPECT_TRUE(error.contains("missing.txt"));
}

TEST(ModemPorts, FollowTheLibrarysOrderOfDevices) {
    TempHome devices;
    // "ttyX1" and "tty" are expected to be left out. The rest go USB, then ACM, then serial, each
    // by its number (ttyS2 before ttyS10), numbered from 1.
    for (const char* name : {"ttyS10", "ttyS2", "ttyUSB1", "ttyACM0", "ttyUSB0", "ttyX1", "tty"})
        devices.write(name, "");
    QStringList names;
    QList<int> numbers;
    for (const ModemPorts::Port& port : ModemPorts::list(QString(), devices.dir())) {
        names << port.name;
        numbers << port.number;
    }
    EXPECT_EQ(names, (QStringList{"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS2", "ttyS10"}));
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5}));

    // A named device gives just that port, named below /dev and numbered 1.
    const QList<ModemPorts::Port> named = ModemPorts::list("/dev/pts/3", devices.dir());
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].name, "pts/3");
    EXPECT_EQ(named[0].number, 1);
}

TEST(ModemPorts, AtMostTheLibrarysPortsAreListed) {
    TempHome devices;
    // Of 30 serial devices the list ends at number 22, ttyS21, so ttyS0 to ttyS21 are listed.
    for (int i = 0; i < 30; ++i)
        devices.write(QStringLiteral("ttyS%1").arg(i), "");
    const QList<ModemPorts::Port> ports = ModemPorts::list(QString(), devices.dir());
    ASSERT_FALSE(ports.isEmpty());
    EXPECT_EQ(ports.last().number, 22);
    EXPECT_EQ(ports.last().name, "ttyS21");
}

TEST(ModemPorts, RateOutsideTheListIsTheModemsUsual) {
    // Indexes 0 to 10 are in the rate table; 11 and -1 fall back to 9600.
    EXPECT_EQ(ModemPorts::rateAt(0), 115200);
    EXPECT_EQ(ModemPorts::rateAt(4), 9600);
    EXPECT_EQ(ModemPorts::rateAt(10), 150);
    EXPECT_EQ(ModemPorts::rateAt(11), 9600);
    EXPECT_EQ(ModemPorts::rateAt(-1), 9600);
}

} // namespace
