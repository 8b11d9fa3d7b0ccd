/*
 * Tests TSearchUnitForm on each engine. Five units are inserted, and the search box is checked to
 * filter by literal substring: % and _ match only themselves, and a quote matches nothing. A
 * double-click on a row chooses that unit and accepts the dialog. The row with an empty name is
 * the exception, and the form stays open after it. No message box may appear at any point.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmSearchUnit.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

class UnitPickerTest : public EngineTest {
protected:
    // A double-click on the row of the grid that shows name.
    static void doubleClick(TSearchUnitForm& form, const QString& name) {
        // Finds the row by its UnitName in the model, then clicks the centre of that cell's
        // rectangle on the grid's viewport; the single click comes first so the row is selected
        // before the double-click.
        auto* model = qobject_cast<SqlListModel*>(form.gridModel());
        ASSERT_NE(model, nullptr);
        const int row = model->findRow("UnitName", name);
        ASSERT_GE(row, 0) << qPrintable(name);
        const QModelIndex cell = model->index(row, model->record().indexOf("UnitName"));
        const QPoint at = form.dbgrdh->visualRect(cell).center();
        QTest::mouseClick(form.dbgrdh->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.dbgrdh->viewport(), Qt::LeftButton, {}, at);
    }
    ScriptedPrompt prompt;
};

TEST_P(UnitPickerTest, TheBoxFiltersLiterallyAndADoubleClickedUnitIsTheChoice) {
    ASSERT_TRUE(db->exec("insert into Unit (unitCode, UnitName) values ('1', '城建局'), "
                         "('2', '城投集团'), ('3', '百分百%公司'), ('4', 'A_B设计院'), ('5', '')"));
    TSearchUnitForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "单位查询, 双击单位选择返回");
    EXPECT_EQ(form.lblQuery->text(), "单位名称：");
    ASSERT_EQ(form.visibleColumns().size(), 1);
    EXPECT_EQ(form.visibleColumns().first().title, "单位名称");
    EXPECT_EQ(form.gridModel()->rowCount(), 5);

    struct Case {
        QString text;
        int rows;
    };
    // With the five inserted names, '城' matches two units and '%' and '_' match one each, while an
    // empty text shows all five again.
    for (const Case& c : QList<Case>{{"城", 2}, {"%", 1}, {"_", 1}, {"'", 0}, {"", 5}}) {
        form.edtQuery->setText(c.text);
        QTest::keyClick(form.edtQuery, Qt::Key_Return);
        EXPECT_EQ(form.gridModel()->rowCount(), c.rows) << qPrintable(c.text);
    }

    doubleClick(form, "");
    EXPECT_FALSE(form.chosen());
    EXPECT_TRUE(form.isVisible());
    doubleClick(form, "城投集团");
    EXPECT_TRUE(form.chosen());
    EXPECT_EQ(form.unitName(), "城投集团");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // ScriptedPrompt collects every message box the form raises; the quote and the empty-name
    // double-click must not have raised one.
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

PANELPICK_ON_EVERY_ENGINE(UnitPickerTest);
