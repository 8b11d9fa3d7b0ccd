/*
 * Checks that SmsRelayRecorder writes an SmsLog row on the test's own thread for each number the
 * relay queue hands out. Numbers may be taken by a phone through SmsRelayServer or by calling take
 * directly. Rows carry the app way, the taken-number reply, and the project number given to the
 * recorder, if any. When the table is missing, the failure is written to the relay log instead.
 */
#include "SmsRelayRecorder.h"
#include "Clock.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "RelayClient.h"
#include "RelayLog.h"
#include "Services.h"
#include "SmsLogStore.h"
#include "SmsRelayQueue.h"
#include "SmsRelayServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlQuery>

namespace {

class RelayRecorderTest : public EngineTest {
protected:
    // The recorder writes on this thread once its queued numbers arrive.
    QList<SmsLogEntry> rowsAfterEvents(int wanted) {
        QList<SmsLogEntry> rows;
        QString error;
        // Events are pumped in 20 ms slices and the table is re-read until the wanted count
        // appears or ten seconds pass; the rows found so far are returned either way.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_TRUE(SmsLogStore::list(db->dm().ADOCon(), "", &rows, &error))
                << error.toStdString();
            if (rows.size() >= wanted)
                break;
        }
        return rows;
    }
};

TEST_P(RelayRecorderTest, EveryNumberHandedOutIsRecorded) {
    RelayLog log;
    SmsRelayQueue queue(&log);
    SmsRelayRecorder recorder(&queue, db->dm().ADOCon(), &log);
    SmsRelayServer server(&queue);
    queue.reset({"13800000001", "13800000002"}, "开标通知");
    QString error;
    ASSERT_TRUE(server.start(0, &error)) << error.toStdString();
    // Three fetches for two numbers: the third gets the empty reply and must not add a row.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RelayClient::fetch(server.port()).ok);
    const QList<SmsLogEntry> rows = rowsAfterEvents(2);
    ASSERT_EQ(rows.size(), 2);
    // The queue hands out from the end of the list, so the second number is recorded first.
    EXPECT_EQ(rows[0].mobile, "13800000002");
    EXPECT_EQ(rows[1].mobile, "13800000001");
    for (const SmsLogEntry& row : rows) {
        EXPECT_EQ(row.billid, "");
        EXPECT_EQ(row.way, SmsLogEntry::kWayApp);
        EXPECT_TRUE(row.sent());
        EXPECT_EQ(row.reply, "客户端取走号码");
        EXPECT_TRUE(row.sentAt.isValid());
    }
}

TEST_P(RelayRecorderTest, AProjectsNumbersAreRecordedUnderItsNumber) {
    RelayLog log;
    SmsRelayQueue queue(&log);
    SmsRelayRecorder recorder(&queue, db->dm().ADOCon(), &log, "20261213001");
    queue.reset({"13800000001"}, "开标通知");
    ASSERT_TRUE(queue.take());
    const QList<SmsLogEntry> rows = rowsAfterEvents(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].billid, "20261213001");
}

TEST_P(RelayRecorderTest, AFailedWriteIsToldInTheLog) {
    RelayLog log;
    SmsRelayQueue queue(&log);
    ASSERT_TRUE(QSqlQuery(db->dm().ADOCon()).exec("DROP TABLE SmsLog"));
    SmsRelayRecorder recorder(&queue, db->dm().ADOCon(), &log);
    queue.reset({"13800000001"}, "x");
    ASSERT_TRUE(queue.take());
    QCoreApplication::processEvents();
    const QStringList lines = log.lines();
    // The log holds the take itself and then the recorder's failure notice.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(SmsRelayRecorder::kFailed)) << lines[1].toStdString();
}

PANELPICK_ON_EVERY_ENGINE(RelayRecorderTest);

} // namespace
