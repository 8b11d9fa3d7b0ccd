/*
 * Checks ProjectStore on every engine: creating a project row with its fixed values, refusing a
 * taken number, archiving, removing one result row, and deleting a project together with its rows
 * in four related tables. addProject seeds one row per table for a bill, and rows counts a bill's
 * rows in a table, so each test can show that only the named bill changed. parseDayCount is
 * checked on its own, without a database.
 */
#include "ProjectStore.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "SqlDateTime.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

class ProjectStoreTest : public EngineTest {
protected:
    // One row in each of the five tables, so a deletion that missed a table or reached another
    // bill shows up as a wrong count.
    void addProject(const QString& bill) {
        ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName) values (?, 'p')", {bill}));
        ASSERT_TRUE(db->exec("insert into ProjectSpeciality (billID, num) values (?, 1)", {bill}));
        ASSERT_TRUE(db->exec("insert into projectHbdw (BillID) values (?)", {bill}));
        ASSERT_TRUE(db->exec("insert into ProjectHbExpert (BillID) values (?)", {bill}));
        ASSERT_TRUE(
            db->exec("insert into ProjectList (billid, expertID) values (?, '0001')", {bill}));
    }
    int rows(const QString& table, const QString& bill) {
        // The table name is spliced into the SQL; callers pass only the fixed table names used
        // below.
        return db->scalar("select count(*) from " + table + " where BillID = ?", {bill}).toInt();
    }
};

TEST_P(ProjectStoreTest, DeletingAProjectTakesAllItsRowsAndNoOthers) {
    addProject("P1");
    addProject("P2");
    ProjectStore store(db->dm().ADOCon());
    bool has = false;
    // The ProjectList row added by addProject counts as a result.
    ASSERT_TRUE(store.hasResult("P1", &has));
    EXPECT_TRUE(has);
    QString error;
    ASSERT_TRUE(store.deleteProject("P1", &error)) << qPrintable(error);
    for (const char* table :
         {"project", "ProjectList", "ProjectSpeciality", "projectHbdw", "ProjectHbExpert"}) {
        EXPECT_EQ(rows(table, "P1"), 0) << table;
        EXPECT_EQ(rows(table, "P2"), 1) << table;
    }
    ASSERT_TRUE(store.hasResult("P1", &has));
    EXPECT_FALSE(has);
}

TEST_P(ProjectStoreTest, AFailingStepDeletesNothing) {
    addProject("P1");
    // A step fails (its table is gone): the rows deleted before it come back.
    ASSERT_TRUE(db->dm().ADOCon().exec("drop table ProjectHbExpert").lastError().type() ==
                QSqlError::NoError);
    ProjectStore store(db->dm().ADOCon());
    QString error;
    EXPECT_FALSE(store.deleteProject("P1", &error));
    EXPECT_FALSE(error.isEmpty());
    // These counts hold only if the deletes before the failing step were undone with it.
    EXPECT_EQ(rows("project", "P1"), 1);
    EXPECT_EQ(rows("ProjectList", "P1"), 1);
    EXPECT_EQ(rows("projectHbdw", "P1"), 1);
}

namespace {

ProjectRecord sampleProject(const QString& bill) {
    ProjectRecord p;
    p.billID = bill;
    p.name = QStringLiteral("城南道路");
    p.unit = QStringLiteral("城建局");
    p.editDate = QDate(2026, 4, 20);
    p.beginDate = QDate(2026, 5, 1);
    p.beginTime = QDateTime(QDate(2026, 4, 20), QTime(9, 30));
    p.place = QStringLiteral("三楼");
    // The placeholder location text is stored as it is, in XMSSD.
    p.location = QStringLiteral("请输入项目所属地");
    // A null city, which the store must write as an empty string.
    p.city = QString();
    p.gapDay = 7;
    p.perEmployer = 2;
    return p;
}

} // namespace

TEST_P(ProjectStoreTest, CreatingWritesOneRowWithTheWizardsFixedValues) {
    ProjectStore store(db->dm().ADOCon());
    QString error;
    ASSERT_EQ(store.create(sampleProject("PRJ00000001"), &error),
              ProjectStore::CreateResult::Created)
        << qPrintable(error);
    QSqlQuery q(db->dm().ADOCon());
    ASSERT_TRUE(q.exec("select * from project"));
    ASSERT_TRUE(q.next());
    const QSqlRecord r = q.record();
    EXPECT_EQ(r.value("ProJectName").toString(), "城南道路");
    EXPECT_EQ(r.value("XMSSD").toString(), "请输入项目所属地");
    // A city left empty is stored empty, not NULL: no city restriction.
    EXPECT_FALSE(r.value("city").isNull());
    EXPECT_EQ(r.value("city").toString(), "");
    EXPECT_EQ(r.value("gap_day").toInt(), 7);
    EXPECT_EQ(r.value("num3").toInt(), 2);
    // TypeName -1, IsSave 0, num 0 and p1 0 come from create itself, not from the record.
    EXPECT_EQ(r.value("TypeName").toInt(), -1);
    EXPECT_EQ(r.value("IsSave").toInt(), 0);
    EXPECT_EQ(r.value("num").toInt(), 0);
    EXPECT_EQ(r.value("p1").toDouble(), 0.0);
    // SqlDateTime::parse reads the column whether the engine returns a date-time or text.
    EXPECT_EQ(SqlDateTime::parse(r.value("EditDate")).date(), QDate(2026, 4, 20));
    EXPECT_EQ(SqlDateTime::parse(r.value("PBBeginDate")).date(), QDate(2026, 5, 1));
    // PBENDDate keeps the begin time; only its time of day is checked.
    EXPECT_EQ(SqlDateTime::parse(r.value("PBENDDate")).time(), QTime(9, 30));
    EXPECT_FALSE(q.next());
}

TEST_P(ProjectStoreTest, ATakenNumberIsRefusedAndNothingChanges) {
    ProjectStore store(db->dm().ADOCon());
    ASSERT_EQ(store.create(sampleProject("P1")), ProjectStore::CreateResult::Created);
    ProjectRecord other = sampleProject("P1");
    other.name = "other";
    QString error;
    // A second create with the same BillID is refused with a fixed message.
    EXPECT_EQ(store.create(other, &error), ProjectStore::CreateResult::Duplicate);
    EXPECT_EQ(error, "项目编号重复，请重新输入!");
    EXPECT_EQ(rows("project", "P1"), 1);
    // The first row's name is kept: the refused create changed nothing.
    EXPECT_EQ(db->scalar("select ProJectName from project").toString(), "城南道路");
}

TEST_P(ProjectStoreTest, ArchivingAndRemovingOneResultRow) {
    addProject("P1");
    ASSERT_TRUE(db->exec("insert into ProjectList (billid, expertID) values ('P1', '0002')"));
    ProjectStore store(db->dm().ADOCon());
    // Starting from true shows that isArchived writes false rather than leaving the flag as it
    // was.
    bool archived = true;
    ASSERT_TRUE(store.isArchived("P1", &archived));
    EXPECT_FALSE(archived);
    ASSERT_TRUE(store.archive("P1"));
    ASSERT_TRUE(store.isArchived("P1", &archived));
    EXPECT_TRUE(archived);

    // The row's id is read back because deleteResultRow removes by id, not by bill and expert.
    const QVariant id =
        db->scalar("select id from ProjectList where expertID = ? and billid = ?", {"0002", "P1"});
    ASSERT_TRUE(store.deleteResultRow(id));
    EXPECT_EQ(rows("ProjectList", "P1"), 1);
    EXPECT_EQ(db->scalar("select expertID from ProjectList where billid = 'P1'").toString(),
              "0001");
}

TEST(ProjectDayCount, OnlyDigitsAndNotEmpty) {
    struct Case {
        const char* text;
        bool ok;
        int days;
    };
    // Surrounding blanks are trimmed, but signs, decimals, letters, blanks alone and values beyond
    // int are refused.
    for (const Case& c :
         {Case{"0", true, 0}, Case{"30", true, 30}, Case{" 7 ", true, 7}, Case{"", false, 0},
          Case{"  ", false, 0}, Case{"-1", false, 0}, Case{"1.5", false, 0}, Case{"abc", false, 0},
          Case{"99999999999", false, 0}}) {
        // -5 marks an unwritten result; days is compared only when parsing succeeds.
        int days = -5;
        EXPECT_EQ(ProjectStore::parseDayCount(c.text, &days), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(days, c.days) << c.text;
        }
    }
}

PANELPICK_ON_EVERY_ENGINE(ProjectStoreTest);
