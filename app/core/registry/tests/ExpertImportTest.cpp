/*
 * Tests `ExpertImport`, which reads a `SheetTable` into the expert register, on every engine.
 * `sheetOf` builds sheets cell by heading, so a heading can be left out. The fixture's `import`
 * runs an importer on the test connection and expects no overall error even when single rows are
 * refused, and `column` and `count` read back what was stored. The cases cover telephone cells,
 * copied and trimmed columns, nameless rows, linking specialties by path, numbering, a number
 * taken meanwhile, missing headings, a row failing half way, and cancelling.
 */
#include "ExpertImport.h"
#include "DMsys.h"
#include "ImportTest.h"
#include "SheetTable.h"

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The full set of headings; a test removes one to check what follows from its absence.
const QStringList kHeadings{"专家姓名", "工作单位", "性别",       "职称",
                            "职务",     "城市",     "身份证号码", "固定电话",
                            "移动电话", "专家类别", "专家行业",   "专家专业"};

using Row = QMap<QString, QVariant>;

// A sheet with the given headings; a row's cells by heading, the rest empty.
SheetTable sheetOf(const QList<Row>& rows, const QStringList& headings = kHeadings) {
    SheetTable sheet;
    sheet.headings = headings;
    for (const Row& row : rows) {
        QList<QVariant> cells;
        for (const QString& heading : headings)
            cells << row.value(heading);
        sheet.rows << cells;
    }
    return sheet;
}

Row named(const QString& name, const QString& specialties = {}) {
    return Row{{"专家姓名", name}, {"专家专业", specialties}};
}

std::string str(const QString& s) {
    return s.toStdString();
}

} // namespace

class ExpertImportTest : public ImportTest {
protected:
    // An outcome error is expected to stay empty here, because refused rows are reported by
    // `refused`, `memo` and `lastRowError` instead.
    ExpertImport::Outcome import(const SheetTable& sheet, const ExpertImport::Progress& p = {}) {
        ExpertImport importer(db->dm().ADOCon());
        ExpertImport::Outcome out = importer.run(sheet, p);
        EXPECT_TRUE(out.error.isEmpty()) << str(out.error);
        return out;
    }
    QVariant column(const QString& number, const QString& name) {
        return db->scalar("SELECT " + name + " FROM expert WHERE expertID = ?", {number});
    }
    int count(const QString& table) { return db->scalar("SELECT COUNT(*) FROM " + table).toInt(); }
};

// Each case fills both telephone cells with the same value.
TEST_P(ExpertImportTest, TelephonesAreStoredAsTypedWithoutCapitalN) {
    struct Case {
        const char* what;
        QVariant cell;
        std::optional<QString> stored; // none: the number could not be read
    };
    // Every capital N is removed and nothing else changes: lower case and blanks stay. Whole
    // numbers, stored as an integer or as a double, become their digits. A fraction, a date or a
    // yes/no value cannot be read, so the column is stored null.
    const QList<Case> cases{
        {"text with N", "N1380", "1380"},
        {"every capital N", "N138N00N", "13800"},
        {"lower-case n stays", "n1380", "n1380"},
        {"blanks are not trimmed", " N0571 ", " 0571 "},
        {"whole number cell", QVariant(qint64(13800138000)), "13800138000"},
        {"whole number as a double", QVariant(13800138000.0), "13800138000"},
        {"empty cell", QVariant(), ""},
        {"fraction", QVariant(1380.5), std::nullopt},
        {"date", QVariant(QDate(2024, 3, 1)), std::nullopt},
        {"yes/no", QVariant(true), std::nullopt},
    };
    QList<Row> rows;
    for (const Case& c : cases)
        rows << Row{
            {"专家姓名", QString::fromUtf8(c.what)}, {"固定电话", c.cell}, {"移动电话", c.cell}};
    // A telephone that cannot be read still imports the row, so no row is refused.
    const ExpertImport::Outcome out = import(sheetOf(rows));
    EXPECT_EQ(out.experts, cases.size());
    EXPECT_EQ(out.refused, 0);

    QStringList memo;
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Experts are numbered in sheet order from 0001, so case i is stored as i + 1 padded to
        // four digits; the first case is 0001.
        const QString number = QStringLiteral("%1").arg(i + 1, 4, 10, QChar('0'));
        for (const char* field : {"TEL", "Mobile"}) {
            const QVariant stored = column(number, field);
            if (c.stored) {
                EXPECT_EQ(stored.toString(), *c.stored) << c.what << " " << field;
            } else {
                EXPECT_TRUE(stored.isNull()) << c.what << " " << field;
            }
        }
        // Each unreadable cell adds the row's name with the landline problem, then with the mobile
        // one.
        if (!c.stored)
            memo << QString::fromUtf8(c.what) + ExpertImport::kTelProblem
                 << QString::fromUtf8(c.what) + ExpertImport::kMobileProblem;
    }
    EXPECT_EQ(out.memo, memo);
}

TEST_P(ExpertImportTest, TheRecordTakesTheCopiedColumnsTrimmedWhereTheRulesTrimAndTheInitials) {
    Row row{{"专家姓名", "张三"},
            {"工作单位", " 甲设计院"},
            {"性别", "男"},
            {"职称", "高级工程师"},
            {"职务", "总工"},
            {"城市", "南京"},
            {"身份证号码", QVariant(qint64(320102198001011234))},
            {"专家类别", " 技术类 "},
            {"专家行业", "\t建筑工程 "},
            {"专家专业", ""}};
    // The employer keeps its leading blank. The class and industry lose blanks and the tab at both
    // ends. The ID-card integer is stored as its digits, and the initials are derived from the
    // name.
    const ExpertImport::Outcome out = import(sheetOf({row}));
    ASSERT_EQ(out.experts, 1) << str(out.lastRowError);
    EXPECT_TRUE(out.memo.isEmpty()) << str(out.memo.join('\n'));
    const struct {
        const char* column;
        QString value;
    } expected[] = {
        {"expertName", "张三"},
        {"PY", "ZS"},
        {"Employer", " 甲设计院"},
        {"sex", "男"},
        {"title", "高级工程师"},
        {"duty", "总工"},
        {"City", "南京"},
        {"IDCard", "320102198001011234"},
        {"specialtyClass", "技术类"},
        {"specialty", "建筑工程"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(column("0001", e.column).toString(), e.value) << e.column;
    // What the import does not write keeps the database's defaults: a new
    // expert is drawn and not designated.
    EXPECT_TRUE(column("0001", "enabled").toBool());
    EXPECT_EQ(column("0001", "ischeck").toInt(), 0);
    // The industry catalogue is left alone.
    EXPECT_EQ(count("specialty"), 0);
}

// A name that is empty or only blanks skips the row without refusing it. `rowsDone` still counts
// both rows, and the summary reports a finished import.
TEST_P(ExpertImportTest, RowsWithoutANameAreSkippedAndTheImportStillCompletes) {
    const ExpertImport::Outcome out =
        import(sheetOf({Row{{"专家姓名", ""}, {"移动电话", "N1380"}}, Row{{"专家姓名", "  "}}}));
    EXPECT_EQ(out.experts, 0);
    EXPECT_EQ(out.refused, 0);
    EXPECT_EQ(out.rowsDone, 2);
    EXPECT_FALSE(out.cancelled);
    EXPECT_TRUE(out.memo.isEmpty());
    EXPECT_EQ(count("expert"), 0);
    EXPECT_TRUE(ExpertImport::summary(out).startsWith(ExpertImport::kDone));
}

// A cell links the node its path names and every ancestor of it. Paths are split at the full-width
// semicolon and trimmed, and a name alone links nothing.
TEST_P(ExpertImportTest, SpecialtiesAreLinkedByEveryFullPathTheCellContains) {
    const struct {
        const char* cell;
        QList<int> linked;
    } cases[] = {
        {"工程/土建/房屋", {1, 2, 3}}, // the ancestors' paths are part of it
        {"货物/电脑；工程/土建", {1, 2, 4, 5}},
        {"  货物  ", {4}},
        {"电脑", {}}, // a bare name is no path
        {"", {}},
    };
    QList<Row> rows;
    for (const auto& c : cases)
        rows << named("专家", c.cell);
    const ExpertImport::Outcome out = import(sheetOf(rows));
    ASSERT_EQ(out.experts, static_cast<int>(std::size(cases))) << str(out.lastRowError);
    int total = 0;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(links(QStringLiteral("%1").arg(i + 1, 4, 10, QChar('0'))), cases[i].linked)
            << cases[i].cell;
        total += cases[i].linked.size();
    }
    // `links` in the outcome totals the links of every row.
    EXPECT_EQ(out.links, total);
}

// A second import of the same sheet adds three more experts, with no duplicate check.
TEST_P(ExpertImportTest, NumbersFollowTheRegisterInSheetOrderAndASecondImportDoublesIt) {
    const SheetTable sheet = sheetOf({named("甲"), named("乙"), named("丙")});
    import(sheet);
    EXPECT_EQ(experts(), QStringList({"0001 甲", "0002 乙", "0003 丙"}));
    import(sheet);
    EXPECT_EQ(experts(),
              QStringList({"0001 甲", "0002 乙", "0003 丙", "0004 甲", "0005 乙", "0006 丙"}));

    // After 0007, A15 and 0012, the next number is 0013: numbering continues from 12, and A15 does
    // not count as 15.
    ASSERT_TRUE(db->exec("DELETE FROM expert"));
    ASSERT_TRUE(db->exec("INSERT INTO expert (expertID, expertName) VALUES ('0007', '旧'), "
                         "('A15', '旧'), ('0012', '旧')"));
    import(sheetOf({named("丁")}));
    EXPECT_EQ(column("0013", "expertName").toString(), "丁");
}

// After the first row the callback stores 0002 on the same database. The importer skips the taken
// number and gives the second row 0003.
TEST_P(ExpertImportTest, ANumberTakenByAnotherUserMeanwhileIsNotUsedAgain) {
    const ExpertImport::Outcome out =
        import(sheetOf({named("甲"), named("乙")}), [this](int done, int) {
            if (done == 1) {
                EXPECT_TRUE(db->exec("INSERT INTO expert (expertID, expertName) VALUES (?, ?)",
                                     {"0002", "他人"}));
            }
            return true;
        });
    EXPECT_EQ(out.experts, 2);
    EXPECT_EQ(experts(), QStringList({"0001 甲", "0002 他人", "0003 乙"}));
}

// Each required heading and each telephone heading is removed in turn, and the sheet holds a named
// row, a nameless row and another named row.
TEST_P(ExpertImportTest, AMissingHeadingFailsEveryNamedRowAndTelephonesOnlyGetAMemoLine) {
    for (const QString& missing :
         ExpertImport::requiredHeadings() + QStringList{"固定电话", "移动电话"}) {
        ASSERT_TRUE(db->exec("DELETE FROM expert"));
        QStringList headings = kHeadings;
        headings.removeOne(missing);
        const ExpertImport::Outcome out =
            import(sheetOf({named("甲"), Row{{"专家姓名", ""}}, named("乙")}, headings));
        const bool required = ExpertImport::requiredHeadings().contains(missing);
        EXPECT_EQ(out.experts, required ? 0 : 2) << str(missing);
        EXPECT_EQ(count("expert"), out.experts) << str(missing);
        QStringList memo;
        // Without the name column every row fails, the empty one too, so there are three failure
        // lines.
        if (missing == "专家姓名")
            // Without names nothing tells the rows apart, not even an empty one.
            memo = QStringList(3, ExpertImport::kRowFailed);
        else if (required)
            memo = QStringList{"甲" + ExpertImport::kRowFailed, "乙" + ExpertImport::kRowFailed};
        else {
            const QString problem =
                missing == "固定电话" ? ExpertImport::kTelProblem : ExpertImport::kMobileProblem;
            memo = QStringList{"甲" + problem, "乙" + problem};
        }
        EXPECT_EQ(out.memo, memo) << str(missing);
        EXPECT_EQ(out.refused, required ? memo.size() : 0) << str(missing);
    }
}

// The rebuilt links table rejects key 5. Row 乙 writes its expert and its link to 4 before the link
// to 5 fails, and the whole row is undone.
TEST_P(ExpertImportTest, ARowFailingHalfWayLeavesNothingAndTheNextRowIsWhole) {
    // The links table refuses 电脑: the second row fails after its expert
    // and its first link were written.
    QSqlQuery ddl(db->dm().ADOCon());
    ASSERT_TRUE(ddl.exec("DROP TABLE expertSpecialtyType"));
    ASSERT_TRUE(ddl.exec("CREATE TABLE expertSpecialtyType (eid VARCHAR(20), tid INTEGER "
                         "CHECK (tid <> 5))"));
    Row failing = named("乙", "货物/电脑");
    failing["固定电话"] = QDate(2024, 1, 1);
    const ExpertImport::Outcome out =
        import(sheetOf({named("甲", "货物"), failing, named("丙", "货物")}));
    // The failed row takes its number with it, so 丙 gets 0002. Its telephone line is replaced by
    // the one failure line.
    EXPECT_EQ(out.experts, 2);
    EXPECT_EQ(out.refused, 1);
    EXPECT_EQ(out.links, 2);
    EXPECT_FALSE(out.lastRowError.isEmpty());
    // The failed row's telephone line goes with it: there is nothing to maintain.
    EXPECT_EQ(out.memo, QStringList{"乙" + ExpertImport::kRowFailed});
    EXPECT_EQ(experts(), QStringList({"0001 甲", "0002 丙"}));
    EXPECT_EQ(links("0001"), QList<int>{4});
    EXPECT_EQ(links("0002"), QList<int>{4});
    EXPECT_EQ(count("expertSpecialtyType"), 2);
}

// The callback stops once `done` reaches `k`, so exactly `k` rows with one link each remain. The
// total it is given is always 4.
TEST_P(ExpertImportTest, CancellingKeepsExactlyTheRowsDone) {
    const QList<Row> rows{named("甲", "货物"), named("乙", "货物"), named("丙", "货物"),
                          named("丁", "货物")};
    for (int k : {1, 3, 4}) {
        ASSERT_TRUE(db->exec("DELETE FROM expert"));
        ASSERT_TRUE(db->exec("DELETE FROM expertSpecialtyType"));
        const ExpertImport::Outcome out = import(sheetOf(rows), [k](int done, int total) {
            EXPECT_EQ(total, 4);
            return done < k;
        });
        EXPECT_EQ(out.rowsDone, k);
        EXPECT_EQ(out.experts, k);
        EXPECT_EQ(count("expert"), k);
        EXPECT_EQ(count("expertSpecialtyType"), k);
        // Stopping after the last row is no cancellation.
        EXPECT_EQ(out.cancelled, k < 4) << k;
        EXPECT_EQ(ExpertImport::summary(out).contains("导入已取消"), k < 4) << k;
    }
}

// Instantiates every test above once per engine.
PANELPICK_ON_EVERY_ENGINE(ExpertImportTest);
