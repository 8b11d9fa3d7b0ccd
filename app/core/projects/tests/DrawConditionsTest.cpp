/*
 * Checks, on each database engine the fixture supplies, that DrawConditions reads and writes a
 * project's city, gap_day and num3 columns for one BillID. Every call builds a fresh
 * DrawConditions on the fixture's shared connection, so each step sees what the previous call
 * stored. A successful write must touch only the named project, and a refusal must leave the
 * stored values as they were. After each write the connection is probed to show that no
 * transaction was left open.
 */
#include "DrawConditions.h"
#include "DMsys.h"
#include "EngineTest.h"

using Cond = DrawConditions::Result;

class DrawConditionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base setup may skip an engine or fail fatally; the seed insert must not run then.
        if (IsSkipped() || HasFatalFailure())
            return;
        // P1 starts with a city, 30 days and num3 2, while P2 holds an empty city and zeros, so a
        // write to P1 that leaked into P2 would show.
        ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName, city, gap_day, num3) "
                             "values ('P1', 'p', '南京', 30, 2), ('P2', 'q', '', 0, 0)"));
    }
    DrawConditions conditions() { return DrawConditions(db->dm().ADOCon()); }
    // Fails the test when the read errors or the bill is not found, yet still returns whatever was
    // filled in.
    DrawConditionValues read(const QString& bill) {
        DrawConditionValues v;
        bool found = false;
        EXPECT_TRUE(conditions().read(bill, &v, &found));
        EXPECT_TRUE(found) << qPrintable(bill);
        return v;
    }
    // The shared connection has no transaction left open: a new one begins.
    void expectNoOpenTransaction() {
        QSqlDatabase con = db->dm().ADOCon();
        ASSERT_TRUE(con.transaction());
        // Rolling back ends the probe's own transaction, so the next step starts clean.
        con.rollback();
    }
};

TEST_P(DrawConditionsTest, WritesTheThreeConditionsOfOneProject) {
    const DrawConditionValues before = read("P1");
    EXPECT_EQ(before.city, "南京");
    EXPECT_EQ(before.gapDay, 30);
    EXPECT_EQ(before.num3, 2);

    QString error;
    // The day count is passed as text and stored as the number it spells.
    ASSERT_EQ(conditions().write("P1", "苏州", "7", 5, &error), Cond::Saved) << qPrintable(error);
    const DrawConditionValues after = read("P1");
    EXPECT_EQ(after.city, "苏州");
    EXPECT_EQ(after.gapDay, 7);
    EXPECT_EQ(after.num3, 5);
    EXPECT_EQ(read("P2").city, "");
    expectNoOpenTransaction();

    // An empty city lifts the restriction.
    ASSERT_EQ(conditions().write("P1", "", "0", 0), Cond::Saved);
    EXPECT_EQ(db->scalar("select city from project where BillID = 'P1'").toString(), "");
}

TEST_P(DrawConditionsTest, RefusalsWriteNothingAndLeaveNoTransactionOpen) {
    struct Case {
        const char* what;
        QString bill;
        QString days;
        int num3;
        Cond expected;
    };
    // Every case passes a valid city, so only the day text, the num3 value or the bill decides the
    // refusal; 6 is refused where 5 was saved in the test above.
    for (const Case& c :
         QList<Case>{{"empty days", "P1", "", 1, Cond::DayCountNotANumber},
                     {"blank days", "P1", "  ", 1, Cond::DayCountNotANumber},
                     {"letters", "P1", "3天", 1, Cond::DayCountNotANumber},
                     {"negative", "P1", "-3", 1, Cond::DayCountNotANumber},
                     {"beyond int", "P1", "99999999999", 1, Cond::DayCountNotANumber},
                     {"cap 6", "P1", "3", 6, Cond::SameEmployerOutOfRange},
                     {"unknown project", "P9", "3", 1, Cond::UnknownProject}}) {
        EXPECT_EQ(conditions().write(c.bill, "苏州", c.days, c.num3), c.expected) << c.what;
        expectNoOpenTransaction();
    }
    EXPECT_EQ(DrawConditions::refusalText(Cond::DayCountNotANumber),
              "屏蔽天数必须是数字，请重新输入");
    const DrawConditionValues v = read("P1");
    EXPECT_EQ(v.city, "南京");
    EXPECT_EQ(v.gapDay, 30);
    EXPECT_EQ(v.num3, 2);

    // found starts true so that a read of an unknown bill is seen to clear it, while the read
    // itself still reports success.
    bool found = true;
    DrawConditionValues none;
    ASSERT_TRUE(conditions().read("P9", &none, &found));
    EXPECT_FALSE(found);
}

PANELPICK_ON_EVERY_ENGINE(DrawConditionsTest);
