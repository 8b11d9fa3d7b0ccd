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
    QSqlDatabase con() { return db->dm().ADOCon(); }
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
    for (const CallLogEntry& e :
         {attempt(kBill, "13800000001", "同意参加评标"), attempt("PRJ2", "13800000002", ""),
          attempt(kBill, "13800000003", "")})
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
    EXPECT_EQ(rows[1].mobile, "13800000003");

    ASSERT_TRUE(CallLogStore::list(con(), "", &rows, &error));
    EXPECT_EQ(rows.size(), 3);
}

TEST_P(PhoneStoreTest, CallRowsCannotBeChangedOrRemoved) {
    QString error;
    ASSERT_TRUE(CallLogStore::append(con(), attempt(kBill, "13800000001", ""), &error));
    QSqlQuery q(con());
    EXPECT_FALSE(q.exec("UPDATE CallLog SET stateWritten = 'x'"));
    EXPECT_FALSE(q.exec("DELETE FROM CallLog"));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CallLog").toInt(), 1);
}

TEST_P(PhoneStoreTest, AnOlderDatabaseGetsTheCallTableAdded) {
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

    QSqlQuery q(con());
    ASSERT_TRUE(q.exec("SELECT Mobile, line, toneResult, recording, sipResponse FROM CallLog"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "13800000001");
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), "17");
    EXPECT_EQ(q.value(3).toString(), "/calls/call-1-13800000001.wav");
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_FALSE(q.next());
    EXPECT_FALSE(q.exec("UPDATE CallLog SET sipResponse = '486 Busy Here'"));
    EXPECT_FALSE(q.exec("DELETE FROM CallLog"));

    ASSERT_TRUE(SchemaInstaller::addMissingTables(c, GetParam(), &added, &error))
        << error.toStdString();
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CallLog").toInt(), 1);
}

// The dial count is raised only where the number names exactly one expert
// of the project.
TEST_P(PhoneStoreTest, DialCountRisesOnTheOneRowOfTheNumber) {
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
    for (const Case& k :
         {Case{"13800000001", 2, {2}}, Case{"13800000002", 1, {1}}, Case{"13800000003", 0, {2, 2}},
          Case{"13800000004", 0, {5}}, Case{"13900000000", 0, {}}}) {
        int count = -1;
        QString error;
        ASSERT_TRUE(CalleeStore::raiseDialCount(con(), kBill, k.mobile, &count, &error))
            << error.toStdString();
        EXPECT_EQ(count, k.count) << k.mobile;
        QSqlQuery q(con());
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
    ASSERT_TRUE(CalleeStore::writeState(con(), kBill, "13800000001", "不能参加", &error));
    EXPECT_EQ(db->scalar("SELECT state FROM ProjectList WHERE billid = ?", {kBill}).toString(),
              "不能参加");
    EXPECT_EQ(db->scalar("SELECT state FROM ProjectList WHERE billid = 'PRJ2'").toString(),
              "待联系");
}

PANELPICK_ON_EVERY_ENGINE(PhoneStoreTest);

} // namespace
