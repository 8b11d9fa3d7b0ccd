/*
 * Checks how ReportSettings::read turns the COMSET section of Config.Ini into report settings.
 * Each case writes its file into a fresh TempHome, or writes none, and compares every field.
 * Expected values start from the struct's defaults, and with applies only the changes a case
 * expects.
 */
#include "ReportSettings.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

struct SettingsCase {
    const char* name;
    QByteArray ini; // empty: no Config.Ini at all
    ReportSettings expected;
};

// Builds an expected value as the defaults plus the given changes, so each case names only what
// differs.
ReportSettings with(std::function<void(ReportSettings&)> change) {
    ReportSettings s;
    change(s);
    return s;
}

} // namespace

TEST(ReportSettings, ReadsComsetWithTheReportsOwnDefaultsAndSaneMargins) {
    const QList<SettingsCase> cases{
        {"no file", {}, ReportSettings{}},
        {"other keys only", "[COMSET]\nAutoBC=1\n", ReportSettings{}},
        {"every key",
         "[COMSET]\nprint=1\nPrintLeft=40\nPrintTop=100\nPinrtTitle=项目详细信息\n"
         "PrintPageO=代理：\nPrintPageT=业主代表：\nPrintThree=,监督人员：\n",
         with([](ReportSettings& s) {
             s.print = true;
             s.printLeft = 40;
             s.printTop = 100;
             s.title = "项目详细信息";
             s.footerFirst = "代理：";
             s.footerSecond = "业主代表：";
             s.footerThird = ",监督人员：";
         })},
        // A margin past a third of the page leaves nothing to print on.
        {"margins out of range", "[COMSET]\nPrintLeft=-20\nPrintTop=5000\n",
         with([](ReportSettings& s) {
             // Out-of-range margins are clamped, -20 to 0 and 5000 to 300, rather than falling
             // back to the defaults.
             s.printLeft = 0;
             s.printTop = 300;
         })},
        {"margins not numbers", "[COMSET]\nPrintLeft=wide\nPrintTop=\n", ReportSettings{}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        // An empty ini leaves the home without a Config.Ini, the "no file" case.
        if (!c.ini.isEmpty())
            home.write("Config.Ini", c.ini);
        const ReportSettings s = ReportSettings::read();
        EXPECT_EQ(s.print, c.expected.print);
        EXPECT_EQ(s.printLeft, c.expected.printLeft);
        EXPECT_EQ(s.printTop, c.expected.printTop);
        EXPECT_EQ(s.title, c.expected.title);
        EXPECT_EQ(s.footerFirst, c.expected.footerFirst);
        EXPECT_EQ(s.footerSecond, c.expected.footerSecond);
        EXPECT_EQ(s.footerThird, c.expected.footerThird);
    }
}
