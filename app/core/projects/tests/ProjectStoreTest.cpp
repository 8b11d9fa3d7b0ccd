#include "ProjectStore.h"
#include "DMsys.h"
#include "EngineTest.h"

#include <QSqlError>
#include <QSqlQuery>

class ProjectStoreTest : public EngineTest {
protected:
    void addProject(const QString& bill) {
        ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName) values (?, 'p')", {bill}));
        ASSERT_TRUE(db->exec("insert into ProjectSpeciality (billID, num) values (?, 1)", {bill}));
        ASSERT_TRUE(db->exec("insert into projectHbdw (BillID) values (?)", {bill}));
        ASSERT_TRUE(db->exec("insert into ProjectHbExpert (BillID) values (?)", {bill}));
        ASSERT_TRUE(
            db->exec("insert into ProjectList (billid, expertID) values (?, '0001')", {bill}));
    }
    int rows(const QString& table, const QString& bill) {
        return db->scalar("select count(*) from " + table + " where BillID = ?", {bill}).toInt();
    }
};

TEST_P(ProjectStoreTest, DeletingAProjectTakesAllItsRowsAndNoOthers) {
    addProject("P1");
    addProject("P2");
    ProjectStore store(db->dm().ADOCon());
    bool has = false;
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
    EXPECT_EQ(rows("project", "P1"), 1);
    EXPECT_EQ(rows("ProjectList", "P1"), 1);
    EXPECT_EQ(rows("projectHbdw", "P1"), 1);
}

PANELPICK_ON_EVERY_ENGINE(ProjectStoreTest);
