/*
 * Tests the avoidance settings window once for each draw engine, through
 * PANELPICK_ON_EVERY_ENGINE. It covers finding units and adding them to the register, adding and
 * removing avoided units and experts, and the prompt that each refusal shows. ScriptedPrompt
 * records each prompt's text, title and icon and takes the answers queued in answers. The tests
 * call the form's slots directly, then compare the prompts, the grids' lists and the rows stored
 * for bill P1.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmProjectHb.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

class AvoidanceFormTest : public EngineTest {
protected:
    // The field of every row of the list, in the grid's order.
    static QStringList column(SqlListModel* model, const QString& field) {
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r)
            values << model->record(r).value(field).toString();
        return values;
    }
    static void select(QTableView* grid, int row) {
        // Row -1 sets an invalid index, which is how these tests express no selection.
        grid->setCurrentIndex(row < 0 ? QModelIndex() : grid->model()->index(row, 0));
    }
    int stored(const QString& table) {
        // Counts only bill P1's rows, so a row for P2 never affects the result.
        return db->scalar("select count(*) from " + table + " where BillID = 'P1'").toInt();
    }
    ScriptedPrompt prompt;
};

TEST_P(AvoidanceFormTest, AUnitNotFoundIsAddedToTheRegisterOnYesAndCanBeAvoided) {
    ASSERT_TRUE(db->exec("insert into Unit (UnitName) values ('甲建设公司')"));
    TFormProjectHb form(nullptr, "P1");
    EXPECT_EQ(form.windowTitle(), "回避设置");
    EXPECT_EQ(form.pgcMain->tabText(0), "回避单位设置");
    EXPECT_EQ(form.pgcMain->tabText(1), "回避个人设置");
    EXPECT_EQ(form.edtUnitName->maxLength(), 40);

    // No: nothing added to the register.
    form.edtUnitName->setText("乙设计院");
    // No answer is queued for this first question, and the register must still hold only its one
    // unit afterwards.
    form.btnFindUnit->click();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.last(), "没有找到对应的单位，是否添加一个新的?");
    EXPECT_EQ(prompt.shown.last().title, "提示");
    EXPECT_EQ(prompt.shown.last().icon, PromptService::Icon::Question);
    EXPECT_EQ(db->scalar("select count(*) from Unit").toInt(), 1);

    // With Yes queued, the same search adds 乙设计院 and then lists it as the only match.
    prompt.answers << PromptService::Answer::Yes;
    form.btnFindUnit->click();
    EXPECT_EQ(db->scalar("select count(*) from Unit where UnitName = '乙设计院'").toInt(), 1);
    ASSERT_EQ(column(form.qryUnits(), "UnitName"), QStringList{"乙设计院"});

    prompt.shown.clear();
    select(form.dbgrdhUnits, 0);
    // The second add of the same unit is refused under the application's name as title, not 提示,
    // and only one row is stored.
    form.addAvoidedUnit();
    EXPECT_EQ(column(form.qryHbdw(), "bidderName"), QStringList{"乙设计院"});
    form.addAvoidedUnit();
    EXPECT_EQ(prompt.texts(), QStringList{"回避单位已存在"});
    EXPECT_EQ(prompt.shown.last().title, QCoreApplication::applicationName());
    EXPECT_EQ(stored("projectHbdw"), 1);

    // An empty box lists the register and asks nothing.
    prompt.shown.clear();
    form.edtUnitName->clear();
    form.btnFindUnit->click();
    // Two rows: the inserted 甲建设公司 and the unit added on Yes.
    EXPECT_EQ(form.qryUnits()->rowCount(), 2);
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(AvoidanceFormTest, RowsNeedASelectionAndUnitsANameAndARightDoubleClickRemoves) {
    // The unit with an empty name exists only to provoke 回避单位不能为空 below.
    ASSERT_TRUE(db->exec("insert into Unit (UnitName) values (''), ('丙院')"));
    ASSERT_TRUE(db->exec("insert into projectHbdw (BillID, bidderName) values ('P1', '丁所'), "
                         "('P2', '丁所')"));
    ASSERT_TRUE(db->exec("insert into ProjectHbExpert (BillID, expertID, expertName) values "
                         "('P1', '0009', '赵')"));
    TFormProjectHb form(nullptr, "P1");
    // Only P1's 丁所 is loaded, so the avoided lists are filtered by bill.
    EXPECT_EQ(column(form.qryHbdw(), "bidderName"), QStringList{"丁所"});
    EXPECT_EQ(column(form.qryHbExpert(), "expertName"), QStringList{"赵"});

    // Five refusals in a row follow: the unsearched grid, no unit selected, the empty name, and no
    // selection in either avoided list. The expected prompt list checks them in that order.
    form.addAvoidedUnit(); // the register grid is not searched yet
    form.btnFindUnit->click();
    select(form.dbgrdhUnits, -1);
    form.addAvoidedUnit();
    select(form.dbgrdhUnits, form.qryUnits()->findRow("UnitName", ""));
    form.addAvoidedUnit();
    select(form.dbgrdhHbdw, -1);
    form.removeAvoidedUnit();
    select(form.dbgrdhHbExpert, -1);
    form.removeAvoidedExpert();
    EXPECT_EQ(prompt.texts(), (QStringList{"没有选中记录", "没有选中记录", "回避单位不能为空",
                                           "没有选中记录", "没有选中记录"}));
    EXPECT_EQ(stored("projectHbdw"), 1);

    // With rows selected, removal clears both grids and P1's stored rows, while P2's 丁所 stays.
    select(form.dbgrdhHbdw, 0);
    form.removeAvoidedUnit();
    select(form.dbgrdhHbExpert, 0);
    form.removeAvoidedExpert();
    EXPECT_EQ(form.qryHbdw()->rowCount(), 0);
    EXPECT_EQ(form.qryHbExpert()->rowCount(), 0);
    EXPECT_EQ(stored("projectHbdw"), 0);
    EXPECT_EQ(stored("ProjectHbExpert"), 0);
    EXPECT_EQ(db->scalar("select count(*) from projectHbdw where BillID = 'P2'").toInt(), 1);
}

TEST_P(AvoidanceFormTest, ExpertsAreFoundByNameOrEmployerAndAvoidedOnce) {
    // The expert with an empty number is listed in searches but must be refused as an avoided
    // expert.
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Employer) values "
                         "('0001', '张三', '甲公司'), ('0002', '李四', '乙院'), "
                         "('0003', '张五', '乙院'), ('', '无号', '丙所')"));
    TFormProjectHb form(nullptr, "P1");
    struct Case {
        QString name;
        QString employer;
        QStringList ids;
    };
    // A part of the name or the employer is enough: 张 matches 张三 and 张五, and 乙 matches both 乙院
    // experts. With both boxes empty all four are listed, the empty number first.
    for (const Case& c : QList<Case>{{"张", "", {"0001", "0003"}},
                                     {"", "乙", {"0002", "0003"}},
                                     {"", "", {"", "0001", "0002", "0003"}}}) {
        form.edtExpertName->setText(c.name);
        form.edtEmployer->setText(c.employer);
        form.btnFindExpert->click();
        EXPECT_EQ(column(form.qryExperts(), "expertID"), c.ids)
            << qPrintable(c.name + '|' + c.employer);
    }
    // A click on a title sorts the whole list.
    form.dbgrdhExperts->sortByColumn(form.qryExperts()->record().indexOf("expertID"),
                                     Qt::DescendingOrder);
    // After the descending sort, row 1 is 0002 (李四) and row 3 is the expert without a number.
    EXPECT_EQ(column(form.qryExperts(), "expertID"), (QStringList{"0003", "0002", "0001", ""}));

    select(form.dbgrdhExperts, 1);
    form.addAvoidedExpert();
    EXPECT_EQ(column(form.qryHbExpert(), "expertName"), QStringList{"李四"});
    // Adding 李四 again is refused as existing, and row 3 is refused for its empty ID, so the one
    // stored row is 0002.
    form.addAvoidedExpert();
    select(form.dbgrdhExperts, 3);
    form.addAvoidedExpert();
    EXPECT_EQ(prompt.texts(), (QStringList{"回避专家已存在", "回避专家ID不能为空"}));
    EXPECT_EQ(stored("ProjectHbExpert"), 1);
    EXPECT_EQ(db->scalar("select expertID from ProjectHbExpert").toString(), "0002");
}

PANELPICK_ON_EVERY_ENGINE(AvoidanceFormTest);
