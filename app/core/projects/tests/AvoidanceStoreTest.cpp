/*
 * Tests AvoidanceStore on every engine. The unit and expert searches must treat % and _ as plain
 * characters. Units and experts can be avoided once per project, are removed by exact name or ID,
 * and can be avoided again after removal. The fixture's found runs a BoundSql and returns the
 * first column sorted, so the tests do not depend on the SQL's order.
 */
#include "AvoidanceStore.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "SqlRun.h"

#include <QSqlQuery>

using Avoid = AvoidanceStore::Result;

class AvoidanceStoreTest : public EngineTest {
protected:
    AvoidanceStore store() { return AvoidanceStore(db->dm().ADOCon()); }
    // The first column of every row the search finds, sorted.
    QStringList found(const BoundSql& sql) {
        QSqlQuery q(db->dm().ADOCon());
        QString error;
        // EXPECT rather than ASSERT: a failing query is logged, and the helper still returns what
        // it read, which is an empty list.
        EXPECT_TRUE(RunBound(q, sql, &error)) << qPrintable(error);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        out.sort();
        return out;
    }
};

TEST_P(AvoidanceStoreTest, SearchesMatchLiterally) {
    // The names contain a literal % and _. A search that treated them as wildcards would match
    // more rows than the expected lists hold.
    ASSERT_TRUE(db->exec("insert into Unit (unitCode, UnitName) values ('1', '甲建设公司'), "
                         "('2', '乙100%设计院'), ('3', '丙_院')"));
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Employer) values "
                         "('0001', '张三', '甲建设公司'), ('0002', '李四', '乙100%设计院'), "
                         "('0003', '张五', '丙_院')"));
    struct UnitCase {
        QString text;
        QStringList names;
    };
    // An empty text returns every unit. "_" finds only 丙_院 and "%" only 乙100%设计院, whereas as
    // wildcards either would have matched all three.
    for (const UnitCase& c : QList<UnitCase>{{"", {"丙_院", "乙100%设计院", "甲建设公司"}},
                                             {"建设", {"甲建设公司"}},
                                             {"100%", {"乙100%设计院"}},
                                             {"_", {"丙_院"}},
                                             {"%", {"乙100%设计院"}},
                                             {"丁", {}}})
        EXPECT_EQ(found(AvoidanceStore::unitSearch(c.text)), c.names) << qPrintable(c.text);

    struct ExpertCase {
        QString name;
        QString employer;
        QStringList ids;
    };
    // An empty box adds no condition, and two filled boxes find a row that matches either one: 李
    // finds 0002 by name and _ finds 0003 by employer.
    for (const ExpertCase& c : QList<ExpertCase>{{"", "", {"0001", "0002", "0003"}},
                                                 // One box alone filters by itself.
                                                 {"张", "", {"0001", "0003"}},
                                                 {"", "100%", {"0002"}},
                                                 {"李", "_", {"0002", "0003"}},
                                                 {"王", "", {}}})
        EXPECT_EQ(found(AvoidanceStore::expertSearch(c.name, c.employer)), c.ids)
            << qPrintable(c.name + "|" + c.employer);
}

TEST_P(AvoidanceStoreTest, UnitsAreAvoidedOnceAndNewOnesJoinTheRegister) {
    AvoidanceStore s = store();
    // has starts true, so the check shows that unitFound actually writes false.
    bool has = true;
    ASSERT_TRUE(s.unitFound("新单位", &has));
    EXPECT_FALSE(has);
    ASSERT_TRUE(s.addUnitToRegister("新单位"));
    ASSERT_TRUE(s.unitFound("新单位", &has));
    EXPECT_TRUE(has);

    QString error;
    // An empty unit name is refused before any duplicate check.
    EXPECT_EQ(s.addUnit("P1", "", &error), Avoid::EmptyUnit);
    EXPECT_EQ(s.addUnit("P1", "新单位", &error), Avoid::Done) << qPrintable(error);
    EXPECT_EQ(s.addUnit("P1", "新单位", &error), Avoid::UnitTwice);
    // The name must match exactly: another spelling is another unit.
    EXPECT_EQ(s.addUnit("P1", "新单位 ", &error), Avoid::Done);
    // Duplicates are checked per project, so the same unit is accepted for P2.
    EXPECT_EQ(s.addUnit("P2", "新单位", &error), Avoid::Done);
    EXPECT_EQ(found(AvoidanceStore::avoidedUnits("P1")), (QStringList{"新单位", "新单位 "}));
    // Units added by name alone store an empty bidderId and udf003.
    EXPECT_EQ(db->scalar("select count(*) from projectHbdw where BillID = 'P1' and "
                         "bidderId = '' and udf003 = ''")
                  .toInt(),
              2);

    // Removal matches the exact name within one project: the spelling with a trailing blank and
    // P2's row survive.
    ASSERT_TRUE(s.removeUnit("P1", "新单位", &error)) << qPrintable(error);
    EXPECT_EQ(db->scalar("select bidderName from projectHbdw where BillID = 'P1'").toString(),
              "新单位 ");
    EXPECT_EQ(db->scalar("select count(*) from projectHbdw where BillID = 'P2'").toInt(), 1);
    EXPECT_EQ(AvoidanceStore::refusalText(Avoid::UnitTwice), "回避单位已存在");
}

TEST_P(AvoidanceStoreTest, ExpertsAreAvoidedOnce) {
    AvoidanceStore s = store();
    QString error;
    // An empty ID is refused even when a name is given.
    EXPECT_EQ(s.addExpert("P1", "", "无名", &error), Avoid::EmptyExpert);
    EXPECT_EQ(s.addExpert("P1", "0001", "张三", &error), Avoid::Done) << qPrintable(error);
    EXPECT_EQ(s.addExpert("P1", "0001", "张三", &error), Avoid::ExpertTwice);
    EXPECT_EQ(s.addExpert("P2", "0001", "张三", &error), Avoid::Done);
    EXPECT_EQ(AvoidanceStore::refusalText(Avoid::ExpertTwice), "回避专家已存在");
    EXPECT_EQ(AvoidanceStore::refusalText(Avoid::EmptyExpert), "回避专家ID不能为空");
    EXPECT_EQ(db->scalar("select expertName from ProjectHbExpert where BillID = 'P1'").toString(),
              "张三");

    ASSERT_TRUE(s.removeExpert("P1", "0001", &error)) << qPrintable(error);
    EXPECT_TRUE(found(AvoidanceStore::avoidedExperts("P1")).isEmpty());
    EXPECT_EQ(found(AvoidanceStore::avoidedExperts("P2")).size(), 1);
    // After removal the same expert is accepted again, so the duplicate check looks only at rows
    // still stored.
    EXPECT_EQ(s.addExpert("P1", "0001", "张三", &error), Avoid::Done);
}

PANELPICK_ON_EVERY_ENGINE(AvoidanceStoreTest);
