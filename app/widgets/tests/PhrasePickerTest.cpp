/*
 * Checks, on every database engine, that the phrase picker lists the Str table and that its query
 * box narrows the list. Choosing a row with a phrase returns that phrase and accepts the dialog.
 * Choosing an empty phrase neither sets a phrase nor accepts, and no prompt is shown at any point.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmCYY.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <gtest/gtest.h>

class PhrasePickerTest : public EngineTest {
protected:
    // Finds a phrase's row through the grid's model; -1 when that model is not a SqlListModel.
    int rowOf(TCYYForm& form, const QString& phrase) {
        SqlListModel* model = qobject_cast<SqlListModel*>(form.gridModel());
        return model ? model->findRow("Str", phrase) : -1;
    }
    ScriptedPrompt prompt;
};

TEST_P(PhrasePickerTest, ADoubleClickChoosesAPhraseAndTheBoxFiltersLiterally) {
    ASSERT_TRUE(db->exec("insert into Str (ID, Str) values ('0001', '请携带身份证'), "
                         "('0002', '评标费100%现结'), ('0003', '')"));
    TCYYForm form;
    EXPECT_EQ(form.windowTitle(), "常用语查询，双击后选择返回");
    EXPECT_EQ(form.gridModel()->rowCount(), 3);

    // Of the three phrases only the one containing "100%" must remain.
    form.edtQuery->setText("100%");
    form.btnQuery->click();
    ASSERT_EQ(form.gridModel()->rowCount(), 1);

    // An empty query lists all three rows again before choosing.
    form.edtQuery->clear();
    form.btnQuery->click();
    // The empty phrase must leave the dialog open, with no phrase set.
    form.choose(rowOf(form, ""));
    EXPECT_TRUE(form.phrase().isEmpty());
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.choose(rowOf(form, "请携带身份证"));
    EXPECT_EQ(form.phrase(), "请携带身份证");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Any prompt shown would be a failure; their texts are printed for diagnosis.
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

PANELPICK_ON_EVERY_ENGINE(PhrasePickerTest);
