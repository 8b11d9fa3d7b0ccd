/*
 * Tests the SQL list model and the bound table model against each database engine, plus one
 * engine-free check of how a trailing ORDER BY is stripped. The fixture fills the expert table
 * with zero-padded ids, so text order matches number order and a descending sort or a "less than"
 * filter picks a known count of rows. The list-model tests open bound statements, sort, look rows
 * up and check row counts on both sides of the page size. The table-model test binds a filter
 * value with a quote, stores an edit and selects again.
 */
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "SqlListModel.h"

#include <QSqlError>
#include <QSqlRecord>

TEST(ListModelText, OnlyATrailingOuterOrderByIsReplaced) {
    // Only a top-level ORDER BY at the very end goes, newlines and doubled blanks included: one
    // inside a subquery or a quoted literal stays, and "recorder by" is no match because the
    // keyword must stand as a whole word.
    const QList<std::pair<QString, QString>> cases{
        {"select * from title order by title", "select * from title"},
        {"select * from title", "select * from title"},
        {"select * from a where x in (select y from b order by y)",
         "select * from a where x in (select y from b order by y)"},
        {"select * from a where n = 'order by x'", "select * from a where n = 'order by x'"},
        {"SELECT * FROM a\nORDER  BY b DESC, c", "SELECT * FROM a"},
        {"select recorder by from t", "select recorder by from t"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(SqlListModel::withoutTrailingOrderBy(sql), expected) << qPrintable(sql);
}

class ListModelTest : public EngineTest {
protected:
    // Each id is the row index padded to five digits ("00007", named "n7"), so comparing ids as
    // text orders them like numbers.
    void fill(int rows) {
        // All inserts run in one transaction and are committed together.
        ASSERT_TRUE(db->dm().ADOCon().transaction());
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(db->exec("insert into expert (expertID, expertName) values (?, ?)",
                                 {QString("%1").arg(i, 5, 10, QChar('0')), QString("n%1").arg(i)}));
        ASSERT_TRUE(db->dm().ADOCon().commit());
    }
};

TEST_P(ListModelTest, SortingRunsOverTheWholeResultAndKeepsTheTitles) {
    fill(1000);
    SqlListModel model(nullptr, db->dm().ADOCon());
    EXPECT_FALSE(model.isOpen());
    // A join whose columns share a name: the sort goes by position.
    ASSERT_TRUE(model.open(BoundSql("select e.expertID, e.expertName, f.expertID from expert e "
                                    "join expert f on f.expertID = e.expertID where e.expertName "
                                    "like ? order by e.expertName",
                                    {"n%"})));
    model.setHeaderData(0, Qt::Horizontal, "编号");
    // The sort has to cover all 1000 rows, not only the rows fetched so far, for the last id
    // "00999" to come first.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_TRUE(model.isOpen());
    EXPECT_EQ(model.index(0, 0).data().toString(), "00999");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "编号");
    // After the descending sort, "00000" (named "n0") is the last of 1000 rows, at index 999.
    EXPECT_EQ(model.findRow("expertName", "n0"), 999);
    // The bound value is still there after the sort has run the statement again.
    EXPECT_EQ(model.currentStatement().values(), QVariantList{"n%"});

    QString error;
    // A failed open reports false, fills the error and leaves the model closed, even though it was
    // open before.
    EXPECT_FALSE(model.open(BoundSql("select * from nosuchtable"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(model.isOpen());
}

// A result that fits on its first page is counted from that page, a larger
// one by the database: every row is there either way, and no more.
TEST_P(ListModelTest, EveryRowIsListedOnEitherSideOfThePageSize) {
    constexpr int page = SqlListModel::kPageRows;
    fill(2 * page + 1);
    SqlListModel model(nullptr, db->dm().ADOCon());
    // The counts cover an empty result, one row, the rows on either side of a page, and two pages
    // and one more row.
    for (const int rows : {0, 1, page - 1, page, page + 1, 2 * page + 1}) {
        // With padded ids, "< 00003" picks exactly 00000 to 00002, so each query returns exactly
        // `rows` rows.
        ASSERT_TRUE(model.open(BoundSql("select expertID from expert where expertID < ?",
                                        {QString("%1").arg(rows, 5, 10, QChar('0'))})));
        EXPECT_EQ(model.rowCount(), rows);
        if (rows > 0) {
            // The last row's id reads back as its index, for example "00002" as 2, which shows no
            // row is missing or repeated.
            EXPECT_EQ(model.index(rows - 1, 0).data().toInt(), rows - 1) << rows;
        }
    }
}

TEST_P(ListModelTest, ATableModelFilterIsBoundAndEditsAreStored) {
    fill(3);
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName) values ('X1', 'O''Brien')"));
    BoundTableModel model(nullptr, db->dm().ADOCon());
    model.setTable("expert");
    // The quote in the value would break the statement if it were pasted into the SQL, so only X1
    // matches when it is bound.
    model.setBoundFilter(BoundSql("expertName = ?", {"O'Brien"}));
    ASSERT_TRUE(model.select()) << qPrintable(model.lastError().text());
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_TRUE(model.setData(model.index(0, model.fieldIndex("Mobile")), "139"));
    ASSERT_TRUE(model.submitAll()) << qPrintable(model.lastError().text());
    EXPECT_EQ(db->scalar("select Mobile from expert where expertID = 'X1'").toString(), "139");
    EXPECT_EQ(model.rowCount(), 1); // selected again with the same filter
    // Sorting ids as text puts "X1" after every digit-only id, so a descending sort with no filter
    // puts it first.
    model.setSort(model.fieldIndex("expertID"), Qt::DescendingOrder);
    model.setBoundFilter({});
    ASSERT_TRUE(model.select());
    EXPECT_EQ(model.record(0).value("expertID").toString(), "X1");
}

PANELPICK_ON_EVERY_ENGINE(ListModelTest);
