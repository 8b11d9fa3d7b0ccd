/*
 * Checks the city search dialog on every database engine: its title, caption and single column,
 * how the query box filters the city list, and which rows a choice accepts. Choices go through
 * choose() with a row found by city name in the grid's model. The scripted prompt must stay silent
 * throughout.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmSearchCity.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

class CityPickerTest : public EngineTest {
protected:
    // Yields -1 when the grid's model is not a SqlListModel; otherwise it gives the row whose city
    // column equals the text.
    static int rowOf(TSearchCityForm& form, const QString& city) {
        auto* model = qobject_cast<SqlListModel*>(form.gridModel());
        return model ? model->findRow("city", city) : -1;
    }
    ScriptedPrompt prompt;
};

TEST_P(CityPickerTest, TheBoxFiltersLiterallyAndADoubleClickOnACityChoosesIt) {
    ASSERT_TRUE(db->exec("insert into City (city) values ('南京'), ('南通'), ('苏州'), "
                         "('新_区'), ('')"));
    TSearchCityForm form;
    EXPECT_EQ(form.windowTitle(), "城市查询, 双击城市选择返回");
    EXPECT_EQ(form.lblQuery->text(), "城市名称：");
    EXPECT_EQ(form.gridModel()->rowCount(), 5);
    EXPECT_EQ(form.visibleColumns().size(), 1);
    EXPECT_EQ(form.visibleColumns().value(0).title, "城市名称");

    struct Case {
        QString text;
        int rows;
    };
    // Wildcard characters count as plain text: "_" finds only 新_区 and "%" finds nothing. An empty
    // box brings back all five rows, the blank one included.
    for (const Case& c : QList<Case>{{"南", 2}, {"_", 1}, {"%", 0}, {"", 5}}) {
        form.edtQuery->setText(c.text);
        form.btnQuery->click();
        EXPECT_EQ(form.gridModel()->rowCount(), c.rows) << qPrintable(c.text);
    }

    // A row without a name chooses nothing: it would read as "any city".
    form.choose(rowOf(form, ""));
    EXPECT_FALSE(form.chosen());
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.choose(rowOf(form, "苏州"));
    EXPECT_TRUE(form.chosen());
    EXPECT_EQ(form.city(), "苏州");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

PANELPICK_ON_EVERY_ENGINE(CityPickerTest);
