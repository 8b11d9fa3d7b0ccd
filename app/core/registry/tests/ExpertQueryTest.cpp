/*
 * Tests the register's expert searches on each engine the fixture runs on. It covers the main
 * search with its boxes, the designation search, designating and clearing experts, picking SMS
 * numbers from a search, and deleting an expert. SetUp seeds five experts and their specialty
 * links. numbers runs any bound query and returns the sorted expert IDs, so the expectations
 * compare sets of experts. found passes a filter through ExpertQuery::search to numbers.
 */
#include "ExpertQuery.h"
#include "DMExpert.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "ExpertDesignation.h"
#include "SmsNumbers.h"
#include "SqlRun.h"

#include <QSqlQuery>
#include <QStringList>

// A register with the awkward values a search meets: an expert whose
// industry or class is missing altogether, one whose industry is empty text,
// quotes and wildcard characters in employers, a prefixed mobile number and
// an expert linked twice to one specialty.
class ExpertQueryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An ASSERT that fails inside EngineTest::SetUp returns only from that call, so the fatal
        // failure has to be checked here before seeding.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 0003 has a null industry, 0004 a null class and 0002 an empty industry; 0003 and 0004
        // start designated (ischeck 1).
        ASSERT_TRUE(db->exec(
            "insert into expert (expertID, expertName, PY, Employer, TEL, Mobile, specialty, "
            "specialtyClass, City, ischeck) values "
            "('0001', '张三', 'ZS', '城建局', '025-5550111', ' +8613800000001 ', '建筑', '技术类', "
            "'南京', 0), "
            "('0002', '李四', 'LS', 'O''Brien A_B', null, '13900000002', '', '经济类', '苏州', 0), "
            "('0003', '王五', 'WW', '城建局', null, '13700000003', null, '技术类', '南京', 1), "
            "('0004', '赵六', 'ZL', '水务局', null, '13600000004', '水利', null, '南京', 1), "
            "('0005', '钱七', 'QQ', '100% 水务局', null, null, '水利工程', '造价类', '南京', 0)"));
        // One row repeats 0001 to 2. Specialty 2 is linked from 0001 (twice), 0005 and 0003;
        // specialty 3 is linked from 0001 and 0002.
        ASSERT_TRUE(db->exec("insert into expertSpecialtyType (eid, tid) values ('0001', 2), "
                             "('0001', 3), ('0001', 2), ('0005', 2), ('0002', 3), ('0003', 2)"));
    }
    QStringList numbers(const BoundSql& sql) {
        QSqlQuery q(db->dm().ADOCon());
        QString error;
        // This is EXPECT rather than ASSERT because an ASSERT cannot be used in a function that
        // returns a value. A failed run still returns the rows read, which here is none.
        EXPECT_TRUE(RunBound(q, sql, &error)) << qPrintable(error);
        QStringList found;
        while (q.next())
            found << q.value("expertID").toString();
        found.sort();
        return found;
    }
    QStringList found(const ExpertFilter& filter) { return numbers(ExpertQuery::search(filter)); }
};

// Free text matches name, initials in either case, number and employer, but not telephone or
// mobile. %, _ and quotes match literally. Industry and class match any part, city only in full. A
// specialty key lists each linked expert once.
TEST_P(ExpertQueryTest, TheSearchFindsByEveryBoxAsTheWindowShows) {
    struct Case {
        const char* name;
        ExpertFilter filter;
        QStringList found;
    };
    const QList<Case> cases{
        // Missing industry (0003) or class (0004): never found; empty text is.
        {"nothing typed", {}, {"0001", "0002", "0005"}},
        {"name", {.text = "张"}, {"0001"}},
        {"initials", {.text = "ZS"}, {"0001"}},
        {"initials in lower case", {.text = "zs"}, {"0001"}},
        {"number", {.text = "0002"}, {"0002"}},
        {"employer", {.text = "城建"}, {"0001"}},
        {"telephone", {.text = "025-5550111"}, {}},
        {"mobile", {.text = "13900000002"}, {}},
        {"quote", {.text = "O'Brien"}, {"0002"}},
        {"percent", {.text = "%"}, {"0005"}},
        {"underscore", {.text = "_"}, {"0002"}},
        {"backslash", {.text = "\\"}, {}},
        {"industry", {.industry = "水利"}, {"0005"}},
        {"industry part", {.industry = "建"}, {"0001"}},
        // 0001 is linked to 2 twice and listed once.
        {"specialty", {.specialtyKey = 2}, {"0001", "0005"}},
        {"other specialty", {.specialtyKey = 3}, {"0001", "0002"}},
        {"unlinked specialty", {.specialtyKey = 9}, {}},
        {"city exact", {.city = "南京"}, {"0001", "0005"}},
        {"city part", {.city = "南"}, {}},
        {"class part", {.expertClass = "技术"}, {"0001"}},
        {"class common part", {.expertClass = "类"}, {"0001", "0002", "0005"}},
        {"all boxes",
         {.text = "水",
          .specialtyKey = 2,
          .industry = "水利",
          .city = "南京",
          .expertClass = "造价"},
         {"0005"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.filter), c.found) << c.name;
}

// A missing class no longer excludes 0004, but a missing industry still excludes 0003, even though
// 0003 is linked to specialty 2.
TEST_P(ExpertQueryTest, TheDesignationSearchIgnoresTheClassAndFiltersThroughTheLinks) {
    struct Case {
        const char* name;
        QString text;
        QString industry;
        std::optional<int> key;
        QStringList found;
    };
    const QList<Case> cases{
        {"nothing typed", "", "", {}, {"0001", "0002", "0004", "0005"}},
        {"text", "城建", "", {}, {"0001"}},
        {"industry", "", "水利", {}, {"0004", "0005"}},
        {"specialty", "", "", 2, {"0001", "0005"}},
        {"all", "QQ", "水利", 2, {"0005"}},
        {"quote", "'", "", {}, {"0002"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers(ExpertQuery::designationSearch(c.text, c.industry, c.key)), c.found)
            << c.name;
}

// set writes ischeck for one expert and fails with a message for an unknown ID.
TEST_P(ExpertQueryTest, DesignatingOneAndClearingAllReachesExpertsNoSearchShows) {
    ExpertDesignation designation(db->dm().ADOCon());
    QString error;
    ASSERT_TRUE(designation.set("0002", true, &error)) << qPrintable(error);
    EXPECT_EQ(db->scalar("select ischeck from expert where expertID = '0002'").toInt(), 1);
    ASSERT_TRUE(designation.set("0004", false, &error)) << qPrintable(error);
    EXPECT_EQ(db->scalar("select ischeck from expert where expertID = '0004'").toInt(), 0);
    EXPECT_FALSE(designation.set("9999", true, &error));
    EXPECT_FALSE(error.isEmpty());

    // 0003 has no industry: no search lists it, and it is cleared all the same.
    ASSERT_TRUE(designation.clearAll(&error)) << qPrintable(error);
    // The count covers the whole table, so any expert left designated fails here, whether a search
    // lists it or not.
    EXPECT_EQ(db->scalar("select count(*) from expert where ischeck <> 0").toInt(), 0);
}

// SmsNumbers::of trims the stored text and keeps its last eleven characters. For example, "
// +8613800000001 " trims to "+8613800000001", whose last eleven are "13800000001"; a shorter
// "12345" stays whole.
TEST_P(ExpertQueryTest, MessagesGoToTheFoundExpertsLastElevenCharacters) {
    struct Case {
        const char* stored;
        const char* number;
    };
    for (const Case& c :
         {Case{" +8613800000001 ", "13800000001"}, Case{"13800000001", "13800000001"},
          Case{"  12345 ", "12345"}, Case{"", ""}})
        EXPECT_EQ(SmsNumbers::of(c.stored), c.number) << c.stored;

    QStringList numbers;
    QString error;
    // An empty filter follows the main search's "nothing typed" case. The list is compared in
    // order, so 0001's number must come first.
    ASSERT_TRUE(SmsNumbers::ofFound(db->dm().ADOCon(), {}, &numbers, &error)) << qPrintable(error);
    // 0005 has no mobile number; 0003 and 0004 are not found.
    EXPECT_EQ(numbers, (QStringList{"13800000001", "13900000002"}));
    // The same list is passed again; the expectation shows it holds only this call's numbers.
    ASSERT_TRUE(SmsNumbers::ofFound(db->dm().ADOCon(), {.text = "李"}, &numbers, &error));
    EXPECT_EQ(numbers, QStringList{"13900000002"});
}

// Deleting 0001 takes all three of its link rows, the duplicate included, and keeps the draw rows
// that name it.
TEST_P(ExpertQueryTest, DeletingAnExpertTakesItsLinksAndLeavesTheProjectsRecord) {
    ASSERT_TRUE(db->exec("insert into ProjectList (BillID, expertID) values ('P1', '0001')"));
    ASSERT_TRUE(db->exec("insert into ProjectHbExpert (BillID, expertID) values ('P1', '0001')"));
    QString error;
    ASSERT_TRUE(TDataModuleExpert(db->dm().ADOCon()).deleteExpert("0001", &error))
        << qPrintable(error);
    EXPECT_EQ(db->scalar("select count(*) from expert where expertID = '0001'").toInt(), 0);
    EXPECT_EQ(db->scalar("select count(*) from expertSpecialtyType where eid = '0001'").toInt(), 0);
    EXPECT_EQ(db->scalar("select count(*) from expertSpecialtyType").toInt(), 3);
    EXPECT_EQ(db->scalar("select count(*) from ProjectList").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from ProjectHbExpert").toInt(), 1);
}

// A TEST_P suite runs only once it is instantiated with parameters; this macro supplies that
// instantiation for the fixture.
PANELPICK_ON_EVERY_ENGINE(ExpertQueryTest);
