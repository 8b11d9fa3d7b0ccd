/*
 * Checks whether TDMSMS::configure accepts each kind of sms.udl data link placed in a temporary
 * home. A usable link configures the service without prompting and leaves its connection closed.
 * An unusable one fails the same way, whether the file is missing, empty or names an unknown
 * provider: the service shows its failure text once and asks the desktop to open the link file so
 * the user can correct it. ScriptedPrompt and RecordingDesktop capture what would have been shown
 * or opened.
 */
#include "DMSmsService.h"
#include "AppHome.h"
#include "RecordingDesktop.h"
#include "ScriptedPrompt.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

struct LinkCase {
    const char* name;
    const char* contents; // nullptr: no file at all
    bool usable;
};

class SmsDataLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SmsDataLinkTest, AnUnusableLinkLeadsTheUserToIt) {
    TempHome home;
    if (GetParam().contents)
        home.write("sms.udl", GetParam().contents);
    ScriptedPrompt prompt;
    RecordingDesktop desktop;
    TDMSMS sms;
    // The global DMSMS must point at the instance just built, so code reaching the service through
    // it reaches the one under test.
    EXPECT_EQ(DMSMS, &sms);
    EXPECT_EQ(sms.configure(), GetParam().usable);
    EXPECT_EQ(sms.isConfigured(), GetParam().usable);
    if (GetParam().usable) {
        EXPECT_TRUE(prompt.shown.isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_FALSE(sms.con().isOpen());
    } else {
        EXPECT_EQ(prompt.texts(), QStringList{TDMSMS::kFailedText});
        EXPECT_EQ(prompt.shown.value(0).title, "提示");
        EXPECT_EQ(desktop.opened, QStringList{home.path("sms.udl")});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, SmsDataLinkTest,
    ::testing::Values(
        LinkCase{"Missing", nullptr, false}, LinkCase{"Empty", "", false},
        LinkCase{"UnknownProvider", "[oledb]\nProvider=Microsoft.Jet.OLEDB.4.0;Data Source=x\n",
                 false},
        LinkCase{"SqlServer",
                 "[oledb]\n; Everything after this line is an OLE DB initstring\n"
                 "Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=sms;Data Source=127.0.0.1\n",
                 true},
        LinkCase{"PostgreSQL",
                 "Provider=PostgreSQL;Data Source=127.0.0.1,5432;Initial Catalog=sms;"
                 "User ID=sms\n",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
