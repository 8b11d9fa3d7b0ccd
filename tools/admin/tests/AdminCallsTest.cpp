// calls BILLID on the database the tool opens as the program does.
#include "AdminRun.h"
#include "CallLogStore.h"
#include "DMsys.h"
#include "EngineTest.h"

namespace {

class AdminCallsTest : public EngineTest {};

// Three entries are appended, two for P1 and one for P2. The two P1 entries share every field, so
// the listing must print the same tab-separated line twice, and P2's entry must not appear.
TEST_P(AdminCallsTest, ListsTheProjectsCallsInTheOrderMade) {
    QString error;
    for (const char* bill : {"P1", "P2", "P1"}) {
        CallLogEntry e;
        e.billid = bill;
        e.mobile = QStringLiteral("1380000000%1").arg(bill);
        e.line = 2;
        e.startedAt = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15));
        e.endedAt = QDateTime(QDate(2026, 12, 13), QTime(9, 31, 2));
        e.toneResult = "20";
        e.keyPressed = "9,1";
        e.stateWritten = "同意参加评标";
        e.recording = "/calls/call-1.wav";
        e.sipResponse = "200 OK";
        ASSERT_TRUE(CallLogStore::append(db->dm().ADOCon(), e, &error)) << error.toStdString();
    }
    QString out, err;
    ASSERT_EQ(runAdminOn(*db, {"calls", "P1"}, &out, &err), 0) << err.toStdString();
    // The fields in order: start, end, line, mobile, tone result, keys, state written, recording,
    // SIP response.
    const QString line = "2026-12-13 09:30:15\t2026-12-13 09:31:02\t2\t1380000000P1\t20\t9,1\t"
                         "同意参加评标\t/calls/call-1.wav\t200 OK\n";
    EXPECT_EQ(out, line + line);
    // A project with no logged calls still succeeds, with empty output.
    ASSERT_EQ(runAdminOn(*db, {"calls", "P3"}, &out, &err), 0);
    EXPECT_EQ(out, "");
}

PANELPICK_ON_EVERY_ENGINE(AdminCallsTest);

// Exactly one non-flag argument is accepted. None, two, or a lone flag all give exit code 2 and
// the one-line usage.
TEST(AdminCallsUsage, TheProjectIsRequired) {
    for (const QStringList& args :
         {QStringList{"calls"}, QStringList{"calls", "P1", "P2"}, QStringList{"calls", "--all"}}) {
        QString out, err;
        EXPECT_EQ(runAdmin(args, &out, &err), 2);
        EXPECT_EQ(err, "usage: panelpick-admin calls BILLID\n");
    }
}

} // namespace
