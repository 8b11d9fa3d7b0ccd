/*
 * Checks SmsLogStore on each database engine. Appended rows come back filtered by bill ID in the
 * order they were written, and an empty bill ID lists every row. The SmsLog table refuses UPDATE
 * and DELETE. When the table has been dropped, SchemaInstaller::addMissingTables restores it
 * together with its append-only guard and leaves the other tables alone. Each test reaches the
 * database through the same ADOCon connection as the code under test.
 */
#include "SmsLogStore.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "SchemaInstaller.h"

#include <QSqlQuery>

namespace {

class SmsLogStoreTest : public EngineTest {
protected:
    QSqlDatabase con() { return db->dm().ADOCon(); }
};

// Builds a GSM row with a fixed send time and reply, so a read-back can be compared field by
// field.
SmsLogEntry entry(const QString& billid, const QString& mobile, const QString& result) {
    SmsLogEntry e;
    e.billid = billid;
    e.mobile = mobile;
    e.sentAt = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15));
    e.way = SmsLogEntry::kWayGsm;
    e.result = result;
    e.reply = "+CMGS: 12";
    return e;
}

TEST_P(SmsLogStoreTest, RowsComeBackPerProjectInTheOrderWritten) {
    QString error;
    ASSERT_TRUE(SmsLogStore::available(con(), &error)) << error.toStdString();
    for (const SmsLogEntry& e : {entry("P1", "13800000001", SmsLogEntry::kSent),
                                 entry("", "13800000002", SmsLogEntry::kSent),
                                 entry("P1", "13800000003", SmsLogEntry::failed("模块无应答"))})
        ASSERT_TRUE(SmsLogStore::append(con(), e, &error)) << error.toStdString();

    QList<SmsLogEntry> rows;
    ASSERT_TRUE(SmsLogStore::list(con(), "P1", &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mobile, "13800000001");
    EXPECT_TRUE(rows[0].sent());
    EXPECT_EQ(rows[0].sentAt, QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15)));
    EXPECT_EQ(rows[0].reply, "+CMGS: 12");
    EXPECT_EQ(rows[1].result, "失败：模块无应答");
    EXPECT_FALSE(rows[1].sent());

    // Listing with an empty bill ID returns all three rows, not just those without a project; the
    // row written without one stays second, as written.
    ASSERT_TRUE(SmsLogStore::list(con(), "", &rows, &error));
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].billid, "");
}

TEST_P(SmsLogStoreTest, RowsCannotBeChangedOrRemoved) {
    QString error;
    ASSERT_TRUE(SmsLogStore::append(con(), entry("P1", "13800000001", SmsLogEntry::kSent), &error));
    QSqlQuery q(con());
    // Both statements fail at the database, and the count confirms the row survived.
    EXPECT_FALSE(q.exec("UPDATE SmsLog SET result = 'x'"));
    EXPECT_FALSE(q.exec("DELETE FROM SmsLog"));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM SmsLog").toInt(), 1);
}

// A database made before messages were recorded: senders refuse until the
// table is added, and adding it leaves everything else as it was.
TEST_P(SmsLogStoreTest, AnOlderDatabaseGetsTheTableAdded) {
    const int users = db->scalar("SELECT COUNT(*) FROM UserName").toInt();
    ASSERT_TRUE(QSqlQuery(con()).exec("DROP TABLE SmsLog"));
    QString error;
    EXPECT_FALSE(SmsLogStore::available(con(), &error));
    EXPECT_EQ(error, SmsLogStore::kMissingTable);

    QSqlDatabase c = con();
    QStringList added;
    ASSERT_TRUE(SchemaInstaller::addMissingTables(c, GetParam(), &added, &error))
        << error.toStdString();
    EXPECT_EQ(added, QStringList{"SmsLog"});
    EXPECT_TRUE(SmsLogStore::available(con(), &error));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM UserName").toInt(), users);
    ASSERT_TRUE(SmsLogStore::append(con(), entry("P1", "13800000001", SmsLogEntry::kSent), &error));
    QSqlQuery q(con());
    EXPECT_FALSE(q.exec("DELETE FROM SmsLog")) << "the append-only guard came back with the table";

    // A second run finds nothing missing and reports an empty list.
    ASSERT_TRUE(SchemaInstaller::addMissingTables(c, GetParam(), &added, &error));
    EXPECT_TRUE(added.isEmpty());
}

PANELPICK_ON_EVERY_ENGINE(SmsLogStoreTest);

} // namespace
