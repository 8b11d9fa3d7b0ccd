/*
 * Checks CallLogStore and CalleeStore against each database engine the fixture is run on. The
 * tests cover appending call rows and listing them per project in the order written, and cutting
 * an over-long SIP answer to its column width. They also check that the database refuses changes
 * to call rows, that an older schema gets the table or column added without losing rows, and the
 * dial count and state updates on ProjectList. row() seeds experts of a project and attempt()
 * builds a call with every field but the recording and SIP answer filled.
 */
#include "CallLogStore.h"
#include "CalleeStore.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "SchemaInstaller.h"

#include <QSqlQuery>

namespace {

const QString kBill = QStringLiteral("PRJ00000001");

class PhoneStoreTest : public EngineTest {
protected:
    // Every store call and raw query in these tests goes through this connection, so they all see
    // the same data.
    QSqlDatabase con() { return db->dm().ADOCon(); }
    // dialcount is a QVariant so that a test can store a null count, as the dial-count test does
    // for its second number.
    void row(const QString& billid, const QString& mobile, const QVariant& dialcount) {
        db->exec("INSERT INTO ProjectList (billid, Mobile, state, dialcount) VALUES (?, ?, ?, ?)",
                 {billid, mobile, "待联系", dialcount});
    }
};

CallLogEntry attempt(const QString& billid, const QString& mobile, const QString& state) {
    CallLogEntry e;
    e.billid = billid;
    e.mobile = mobile;
    e.line = 3;
    e.startedAt = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15));
    e.endedAt = QDateTime(QDate(2026, 12, 13), QTime(9, 31, 2));
    e.toneResult = "20";
    e.keyPressed = "9,1";
    e.stateWritten = state;
    return e;
}

TEST_P(PhoneStoreTest, CallRowsComeBackPerProjectInTheOrderWritten) {
    QString error;
    CallLogEntry answered = attempt(kBill, "13800000001", "同意参加评标");
    answered.sipResponse = "200 OK";
    // Two calls go to kBill and one to another project, so listing kBill must give exactly the
    // first and third, in that order.
    for (const CallLogEntry& e :
         {answered, attempt("PRJ2", "13800000002", ""), attempt(kBill, "13800000003", "")})
        ASSERT_TRUE(CallLogStore::append(con(), e, &error)) << error.toStdString();

    QList<CallLogEntry> rows;
    ASSERT_TRUE(CallLogStore::list(con(), kBill, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mobile, "13800000001");
    EXPECT_EQ(rows[0].line, 3);
    EXPECT_EQ(rows[0].startedAt, QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15)));
    EXPECT_EQ(rows[0].endedAt, QDateTime(QDate(2026, 12, 13), QTime(9, 31, 2)));
    EXPECT_EQ(rows[0].toneResult, "20");
    EXPECT_EQ(rows[0].keyPressed, "9,1");
    EXPECT_EQ(rows[0].stateWritten, "同意参加评标");
    EXPECT_EQ(rows[0].recording, "");
    EXPECT_EQ(rows[0].sipResponse, "200 OK");
    EXPECT_EQ(rows[1].mobile, "13800000003");
    EXPECT_EQ(rows[1].sipResponse, "");

    // An empty bill id lists every project's calls, here all three rows.
    ASSERT_TRUE(CallLogStore::list(con(), "", &rows, &error));
    EXPECT_EQ(rows.size(), 3);
}

// A trunk's reason phrase is free text of any length; the call's row must
// be kept all the same.
TEST_P(PhoneStoreTest, AnAnswerLongerThanItsColumnIsCut) {
    CallLogEntry e = attempt(kBill, "13800000001", "");
    // The answer is "603 " plus kSipResponseWidth characters, so it is four characters wider than
    // the column. The stored value must be its first kSipResponseWidth characters, with append
    // still succeeding.
    const QString reason = "603 " + QString(CallLogStore::kSipResponseWidth, QChar(u'拒'));
    e.sipResponse = reason;
    QString error;
    ASSERT_TRUE(CallLogStore::append(con(), e, &error)) << error.toStdString();
    QList<CallLogEntry> rows;
    ASSERT_TRUE(CallLogStore::list(con(), kBill, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].sipResponse, reason.left(CallLogStore::kSipResponseWidth));
}

TEST_P(PhoneStoreTest, CallRowsCannotBeChangedOrRemoved) {
    QString error;
    ASSERT_TRUE(CallLogStore::append(con(), attempt(kBill, "13800000001", ""), &error));
    QSqlQuery q(con());
    // Both statements must fail at the database itself, and the count afterwards shows the one row
    // is still there.
    EXPECT_FALSE(q.exec("UPDATE CallLog SET stateWritten = 'x'"));
    EXPECT_FALSE(q.exec("DELETE FROM CallLog"));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CallLog").toInt(), 1);
}

TEST_P(PhoneStoreTest, AnOlderDatabaseGetsTheCallTableAdded) {
    // Dropping the table stands for a database made before CallLog existed. The upgrade must name
    // only "CallLog" as added, and the new table must refuse DELETE like the original.
    ASSERT_TRUE(QSqlQuery(con()).exec("DROP TABLE CallLog"));
    QSqlDatabase c = con();
    QStringList added;
    QString error;
    ASSERT_TRUE(SchemaInstaller::addMissingTables(c, GetParam(), &added, &error))
        << error.toStdString();
    EXPECT_EQ(added, QStringList{"CallLog"});
    ASSERT_TRUE(CallLogStore::append(con(), attempt(kBill, "13800000001", ""), &error));
    EXPECT_FALSE(QSqlQuery(con()).exec("DELETE FROM CallLog"));
}

// A database whose call table was made before the far side's answer was
// kept: the upgrade adds the column once, keeps the rows and the guard.
TEST_P(PhoneStoreTest, AnOlderCallTableGetsTheAnswerColumn) {
    // The row inserted without the column reads back with an empty sipResponse after the upgrade,
    // which reports the column as "CallLog.sipResponse".
    ASSERT_TRUE(QSqlQuery(con()).exec("ALTER TABLE CallLog DROP COLUMN sipResponse"));
    ASSERT_TRUE(db->exec("INSERT INTO CallLog (billid, Mobile, line, toneResult, recording) "
                         "VALUES (?, ?, ?, ?, ?)",
                         {kBill, "13800000001", 2, "17", "/calls/call-1-13800000001.wav"}));
    QSqlDatabase c = con();
    QStringList added;
    QString error;
    ASSERT_TRUE(SchemaInstaller::addMissingTables(c, GetParam(), &added, &error))
        << error.toStdString();
    EXPECT_EQ(added, QStringList{"CallLog.sipResponse"});

    CallLogEntry busy = attempt(kBill, "13800000002", "");
    busy.sipResponse = "486 Busy Here";
    ASSERT_TRUE(CallLogStore::append(con(), busy, &error)) << error.toStdString();
    QList<CallLogEntry> rows;
    ASSERT_TRUE(CallLogStore::list(con(), kBill, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mobile, "13800000001");
    EXPECT_EQ(rows[0].line, 2);
    EXPECT_EQ(rows[0].toneResult, "17");
    EXPECT_EQ(rows[0].recording, "/calls/call-1-13800000001.wav");
    EXPECT_EQ(rows[0].sipResponse, "");
    EXPECT_EQ(rows[1].sipResponse, "486 Busy Here");
    QSqlQuery q(con());
    EXPECT_FALSE(q.exec("UPDATE CallLog SET sipResponse = '200 OK'"));
    EXPECT_FALSE(q.exec("DELETE FROM CallLog"));

    // Running the upgrade a second time adds nothing and keeps both rows, so it is safe to repeat.
    ASSERT_TRUE(SchemaInstaller::addMissingTables(c, GetParam(), &added, &error))
        << error.toStdString();
    EXPECT_TRUE(added.isEmpty());
    ASSERT_TRUE(CallLogStore::list(con(), kBill, &rows, &error));
    EXPECT_EQ(rows.size(), 2);
}

// The dial count is raised only where the number names exactly one expert
// of the project.
TEST_P(PhoneStoreTest, DialCountRisesOnTheOneRowOfTheNumber) {
    // The seed covers four shapes: one row with count 1, one row with a null count, one number on
    // two rows of kBill, and a number only in another project.
    row(kBill, "13800000001", 1);
    row(kBill, "13800000002", QVariant());
    row(kBill, "13800000003", 2);
    row(kBill, "13800000003", 2);
    row("PRJ2", "13800000004", 5);
    struct Case {
        const char* mobile;
        int count;
        QList<int> stored;
    };
    // Expected results: a single row is raised from 1 to 2 and a null count becomes 1. Two rows of
    // one number leave both at 2 and report 0, as do a number of another project and an unknown
    // number with no rows.
    for (const Case& k :
         {Case{"13800000001", 2, {2}}, Case{"13800000002", 1, {1}}, Case{"13800000003", 0, {2, 2}},
          Case{"13800000004", 0, {5}}, Case{"13900000000", 0, {}}}) {
        // Starting at -1 shows whether raiseDialCount wrote the count at all.
        int count = -1;
        QString error;
        ASSERT_TRUE(CalleeStore::raiseDialCount(con(), kBill, k.mobile, &count, &error))
            << error.toStdString();
        EXPECT_EQ(count, k.count) << k.mobile;
        QSqlQuery q(con());
        // The query does not filter on billid, so it lists that number's rows in every project,
        // ordered by id.
        q.prepare("SELECT dialcount FROM ProjectList WHERE Mobile = ? ORDER BY id");
        q.addBindValue(QString(k.mobile));
        ASSERT_TRUE(q.exec());
        QList<int> stored;
        while (q.next())
            stored << q.value(0).toInt();
        EXPECT_EQ(stored, k.stored) << k.mobile;
    }
}

TEST_P(PhoneStoreTest, StateIsWrittenToTheProjectsRowsOfTheNumber) {
    row(kBill, "13800000001", 1);
    row("PRJ2", "13800000001", 1);
    QString error;
    // Only the rows of kBill change; the same number in PRJ2 keeps the state it was seeded with.
    ASSERT_TRUE(CalleeStore::writeState(con(), kBill, "13800000001", "不能参加", &error));
    EXPECT_EQ(db->scalar("SELECT state FROM ProjectList WHERE billid = ?", {kBill}).toString(),
              "不能参加");
    EXPECT_EQ(db->scalar("SELECT state FROM ProjectList WHERE billid = 'PRJ2'").toString(),
              "待联系");
}

PANELPICK_ON_EVERY_ENGINE(PhoneStoreTest);

} // namespace
