// notify BILLID on the software card with the virtual clock, on the database
// the tool opens as the program does.
#include "../../../app/core/workbook/tests/QStringPrinter.h"
#include "AdminRun.h"
#include "ConfigIni.h"
#include "DrawTest.h"
#include "SoftCardHome.h"

#include <QFile>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

const QString kBill = QStringLiteral("PRJ00000001");

class AdminNotify : public DrawTest {
protected:
    // Two experts are drawn for the project, with mobiles from DrawScenario, and COMSET FJX is
    // written false. The signal test switches FJX to true.
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->project(kBill, QDateTime(QDate(2026, 12, 20), QTime(9, 30)));
        for (const char* id : {"00000001", "00000002"}) {
            s->expert({.id = id, .cls = "经济类"});
            s->drawn(kBill, id, "经济类", "", "", "经济类");
        }
        ASSERT_TRUE(ConfigIni::writeBool("COMSET", "FJX", false));
    }
    // Reads the state that notify wrote for the expert whose mobile DrawScenario derives from the
    // id.
    QString stateOf(const char* id) {
        return s
            ->scalar("select state from ProjectList where Mobile = ?", {DrawScenario::mobileOf(id)})
            .toString();
    }
};

// The card's scenario answers both numbers, with key 1 pressed for the first and key 2 for the
// second. The run prints each mobile with the state written for its key.
TEST_P(AdminNotify, PrintsEveryAnswerAndWithPendingCallsOnlyTheRest) {
    SoftCardHome card(1, "13900000001 answer 3000 key 1@speech3000 hangup 60000\n"
                         "13900000002 answer 3000 key 2@speech3000 hangup 60000\n");
    QString out, err;
    ASSERT_EQ(runAdminOn(s->db(), {"notify", kBill, "--virtual-clock"}, &out, &err), 0)
        << err.toStdString() << card.callsLog().toStdString();
    EXPECT_EQ(out, "13900000001\t同意参加评标\n13900000002\t没时间\n");

    // The second expert has time after all; another scenario says so.
    ASSERT_TRUE(s->db().exec("update ProjectList set state = ? where Mobile = ?",
                             {"待联系", DrawScenario::mobileOf("00000002")}));
    // The second scenario's * line matched the second number. With --pending, only the expert set
    // back to 待联系 is called, and the first expert keeps its earlier state.
    const QString scenario = card.path("second.txt");
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("* answer 2000 key 1@speech2000 hangup 60000\n");
    file.close();
    ASSERT_EQ(runAdminOn(s->db(),
                         {"notify", kBill, "--pending", "--scenario", scenario, "--virtual-clock"},
                         &out, &err),
              0)
        << err.toStdString() << card.callsLog().toStdString();
    EXPECT_EQ(out, "13900000002\t同意参加评标\n");
    EXPECT_EQ(stateOf("00000001"), "同意参加评标");
}

// The unknown word volume stops the scenario from parsing. The run exits 1 naming it, prints
// nothing, and the first expert's state stays 待联系.
TEST_P(AdminNotify, AScenarioThatDoesNotParseStopsBeforeAnyCall) {
    SoftCardHome card(1, "13900000001 answer 3000\n");
    const QString scenario = card.path("bad.txt");
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("13900000001 answer 3000 volume 5\n");
    file.close();
    QString out, err;
    EXPECT_EQ(runAdminOn(s->db(), {"notify", kBill, "--scenario", scenario}, &out, &err), 1);
    EXPECT_TRUE(err.contains("volume")) << err.toStdString();
    EXPECT_EQ(out, "");
    EXPECT_EQ(stateOf("00000001"), "待联系");
}

// Polarity mode dials a busy number again and again; only a signal ends it.
TEST_P(AdminNotify, ASignalHangsUpAndPrintsTheAnswersSoFar) {
    SoftCardHome card(2, "13900000001 answer 3000 key 1@speech3000 hangup 60000\n"
                         "13900000002 busy\n");
    // A signal that came after the run had ended must not end the tests.
    const auto previous = signal(SIGINT, SIG_IGN);
    // The stopper sends SIGINT to this process after three seconds, while the run is still
    // dialling the busy number. Once the run has restored the ignored disposition, a signal
    // arriving late does nothing.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        kill(getpid(), SIGINT);
    });
    QString out, err;
    // The hand-over writes the home's Config.Ini afresh.
    s->db().handOver();
    ASSERT_TRUE(ConfigIni::writeBool("COMSET", "FJX", true));
    // runAdmin is used instead of runAdminOn, so the tool opens the database from the Config.Ini
    // written above. reopen then gives the fixture its connection back.
    const int rc = runAdmin({"notify", kBill, "--virtual-clock"}, &out, &err);
    ASSERT_TRUE(s->db().reopen());
    stopper.join();
    signal(SIGINT, previous);
    // A stop by signal still exits 0 and prints the answer made before it, while the busy expert
    // stays 待联系.
    EXPECT_EQ(rc, 0) << err.toStdString();
    EXPECT_EQ(out, "13900000001\t同意参加评标\n");
    EXPECT_EQ(stateOf("00000002"), "待联系");
}

PANELPICK_ON_EVERY_ENGINE(AdminNotify);

// The notify usage needs exactly one project and a file after --scenario, and each error starts
// with the notify usage line.
TEST(AdminNotifyUsage, TheProjectIsRequiredAndTheScenarioNeedsAFile) {
    for (const QStringList& args :
         {QStringList{"notify"}, QStringList{"notify", "P1", "P2"},
          QStringList{"notify", "P1", "--scenario"}, QStringList{"notify", "--pending"}}) {
        QString out, err;
        EXPECT_EQ(runAdmin(args, &out, &err), 2);
        EXPECT_TRUE(err.startsWith("usage: panelpick-admin notify BILLID")) << err.toStdString();
    }
}

} // namespace
