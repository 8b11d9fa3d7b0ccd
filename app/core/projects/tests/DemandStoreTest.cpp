/*
 * Tests DemandStore on every engine against a small specialty tree, where 1 has children 2 and 3,
 * and five experts spread over classes and specialties. The tests check the order in which add
 * applies its rules, how entries read back through list, how finishNum counts candidates, the 1 to
 * 99 range of setHeadCount, and that remove frees a class for a new demand.
 */
#include "DemandStore.h"
#include "DMsys.h"
#include "EngineTest.h"

#include <tuple>

using Add = DemandStore::AddResult;

class DemandStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp may skip the engine or fail. Fixture rows are inserted only when it did
        // neither.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db->exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                             "(1, null, '工程'), (2, 1, '土建'), (3, 1, '安装')"));
        // Three experts linked to 土建, one of them disabled; two economists.
        for (const auto& [id, cls, enabled] : {std::tuple{"0001", "技术类", true},
                                               {"0002", "技术类", false},
                                               {"0003", "技术类", true},
                                               {"0004", "经济类", true},
                                               {"0005", "经济类", false}})
            ASSERT_TRUE(db->exec("insert into expert (expertID, specialtyClass, enabled) "
                                 "values (?, ?, ?)",
                                 {id, cls, enabled}));
        // 0003 is linked to both 2 and 3, so it counts toward each. No expert is linked to 1.
        ASSERT_TRUE(db->exec("insert into expertSpecialtyType (eid, tid) values "
                             "('0001', 2), ('0002', 2), ('0003', 2), ('0003', 3)"));
    }
    QList<DemandEntry> rows(const QString& bill = "P1") {
        QList<DemandEntry> out;
        QString error;
        EXPECT_TRUE(store().list(bill, &out, &error)) << qPrintable(error);
        return out;
    }
    DemandStore store() { return DemandStore(db->dm().ADOCon()); }
};

TEST_P(DemandStoreTest, RulesOfTheListAreCheckedInOrder) {
    DemandStore s = store();
    struct Case {
        const char* what;
        QString cls;
        QString specialty;
        QString display;
        int count;
        Add expected;
    };
    // The cases share one store on P1 and run in order, so later results depend on earlier adds.
    // For example, "same specialty again" is refused only because the third case added specialty
    // 2. " 3 " with blanks is accepted, so the specialty text is trimmed before it is read as a
    // number.
    const QList<Case> cases{
        {"technical without specialty", "技术类", "", "", 1, Add::NeedsSpecialty},
        {"technical, typed text", "技术类", "土建", "", 1, Add::SpecialtyNotANumber},
        {"first technical", "技术类", "2", "工程/土建", 3, Add::Added},
        {"second technical specialty", "技术类", " 3 ", "工程/安装", 2, Add::Added},
        {"same specialty again", "技术类", "2", "工程/土建", 1, Add::SpecialtyTwice},
        {"no such specialty", "技术类", "99", "", 1, Add::UnknownSpecialty},
        {"economic", "经济类", "", "", 2, Add::Added},
        {"economic twice", "经济类", "", "", 1, Add::ClassTwice},
        // A specialty left over from the technical class means nothing here.
        {"cost with a stale specialty", "造价类", "2", "工程/土建", 1, Add::Added},
        {"cost twice", "造价类", "", "", 1, Add::ClassTwice},
        {"head-count 0", "技术类", "1", "工程", 0, Add::HeadCountOutOfRange},
        {"head-count 100", "技术类", "1", "工程", 100, Add::HeadCountOutOfRange},
        {"unknown class", "管理类", "", "", 1, Add::UnknownClass},
    };
    // The head-count cases use specialty 1, which was never added, so only the count can cause the
    // refusal.
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(s.add("P1", c.cls, c.specialty, c.display, c.count, &error), c.expected)
            << c.what << ": " << qPrintable(error);
    }
    EXPECT_EQ(DemandStore::refusalText(Add::ClassTwice), "经济类与造价类只能添加一次");
    EXPECT_EQ(DemandStore::refusalText(Add::NeedsSpecialty), "技术类专家必须选择评标专业");
    EXPECT_EQ(DemandStore::refusalText(Add::SpecialtyTwice), "已经添加了相同的评标专业");

    // Four rows come back in insertion order: two technical, then economic, then cost. The cost
    // row kept no typeName and an empty typeNameText although a specialty and a display text were
    // passed.
    const QList<DemandEntry> list = rows();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].specialtyClass, "技术类");
    EXPECT_EQ(list[0].typeName, 2);
    EXPECT_EQ(list[0].typeNameText, "工程/土建");
    EXPECT_EQ(list[0].num, 3);
    EXPECT_EQ(list[1].typeName, 3);
    EXPECT_EQ(list[2].specialtyClass, "经济类");
    EXPECT_FALSE(list[2].typeName.has_value());
    EXPECT_EQ(list[3].specialtyClass, "造价类");
    EXPECT_FALSE(list[3].typeName.has_value());
    EXPECT_EQ(list[3].typeNameText, "");
    // Other projects have lists of their own.
    EXPECT_EQ(s.add("P2", "经济类", "", "", 1), Add::Added);
    EXPECT_EQ(rows("P2").size(), 1);
    // The stored row as the draw reads it.
    EXPECT_EQ(db->scalar("select count(*) from ProjectSpeciality where billID = 'P1' and "
                         "specialty = '' and AgreeNum = 0")
                  .toInt(),
              4);
}

TEST_P(DemandStoreTest, CandidateCountTakesDisabledExpertsToo) {
    DemandStore s = store();
    ASSERT_EQ(s.add("P1", "技术类", "2", "工程/土建", 1), Add::Added);
    ASSERT_EQ(s.add("P1", "技术类", "3", "", 1), Add::Added);
    ASSERT_EQ(s.add("P1", "经济类", "", "", 1), Add::Added);
    ASSERT_EQ(s.add("P1", "造价类", "", "", 1), Add::Added);
    const QList<DemandEntry> list = rows();
    ASSERT_EQ(list.size(), 4);
    // finishNum counts linked experts, disabled ones included. Specialty 2 has 0001, 0002 and
    // 0003, giving 3. Specialty 3 has only 0003, giving 1. The economic class has 0004 and 0005,
    // giving 2. No expert is in the cost class, giving 0.
    EXPECT_EQ(list[0].finishNum, 3); // 0002 is disabled and still counts
    EXPECT_EQ(list[1].finishNum, 1);
    // A typed number takes the text the picker would have given.
    EXPECT_EQ(list[1].typeNameText, "工程/安装");
    EXPECT_EQ(list[2].finishNum, 2);
    EXPECT_EQ(list[3].finishNum, 0);
}

TEST_P(DemandStoreTest, HeadCountStaysWithinOneToNinetyNineAndRowsAreDeleted) {
    DemandStore s = store();
    ASSERT_EQ(s.add("P1", "经济类", "", "", 5), Add::Added);
    ASSERT_EQ(s.add("P1", "造价类", "", "", 5), Add::Added);
    // rows()[0] is the economic row, since it was added first.
    const int id = rows()[0].id;
    QString error;
    EXPECT_TRUE(s.setHeadCount(id, 99, &error)) << qPrintable(error);
    // Each refusal sets the same error text and leaves the stored 99 in place, as the check after
    // the loop shows.
    for (int wrong : {0, 100, -1}) {
        EXPECT_FALSE(s.setHeadCount(id, wrong, &error)) << wrong;
        EXPECT_EQ(error, "抽取人数必须在1到99之间");
    }
    EXPECT_EQ(rows()[0].num, 99);
    EXPECT_EQ(rows()[1].num, 5);

    // remove takes the row's id, not a class name.
    ASSERT_TRUE(s.remove(id, &error)) << qPrintable(error);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].specialtyClass, "造价类");
    // Once deleted, the class can be demanded again.
    EXPECT_EQ(s.add("P1", "经济类", "", "", 1), Add::Added);
}

PANELPICK_ON_EVERY_ENGINE(DemandStoreTest);
