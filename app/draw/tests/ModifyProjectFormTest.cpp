/*
 * Tests the dialog that edits a project's three draw conditions (city, gap_day and num3) on each
 * engine. The city box is read-only and changes only through the city picker, answered here by
 * ModalProbe. Nothing is written until the modify button, which checks the day count, updates the
 * project and accepts. Each path is checked for the stored values it leaves and for no transaction
 * left open on the connection.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmModifyProject.h"
#include "FrmSearchCity.h"
#include "ModalProbe.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

class ModifyProjectFormTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Project P1 starts as 南京, 30 days and num3 2, so storedConditions() reads "南京|30|2".
        ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName, city, gap_day, num3) "
                             "values ('P1', 'p', '南京', 30, 2)"));
        ASSERT_TRUE(db->exec("insert into City (city) values ('南京'), ('苏州')"));
    }
    // Joins the three stored conditions with '|'; a missing project gives empty parts.
    QString storedConditions() {
        const QVariant city = db->scalar("select city from project where BillID = 'P1'");
        return city.toString() + '|' +
               db->scalar("select gap_day from project where BillID = 'P1'").toString() + '|' +
               db->scalar("select num3 from project where BillID = 'P1'").toString();
    }
    // Relies on transaction() failing while another one is open on the connection; a new one is
    // rolled back at once, so the check writes nothing.
    void expectNoOpenTransaction() {
        QSqlDatabase con = db->dm().ADOCon();
        ASSERT_TRUE(con.transaction()) << "a transaction was left open";
        con.rollback();
    }
    ScriptedPrompt prompt;
};

TEST_P(ModifyProjectFormTest, WritesTheThreeConditionsAndCloses) {
    TFormModifyProject form(nullptr, "P1");
    EXPECT_EQ(form.windowTitle(), "抽取条件修改");
    EXPECT_EQ(form.edtCity->text(), "南京");
    EXPECT_TRUE(form.edtCity->isReadOnly());
    EXPECT_EQ(form.edtGapDay->text(), "30");
    EXPECT_EQ(form.spnNum3->value(), 2);
    // num3 is bounded 0..5, and the later value 5 is the upper bound.
    EXPECT_EQ(form.spnNum3->minimum(), 0);
    EXPECT_EQ(form.spnNum3->maximum(), 5);

    const QString caption =
        ModalProbe::captionOpenedBy([&] { form.btnSelectCity->click(); },
                                    [](QWidget* w) {
                                        auto* picker = qobject_cast<TSearchCityForm*>(w);
                                        ASSERT_NE(picker, nullptr);
                                        auto* cities =
                                            qobject_cast<SqlListModel*>(picker->gridModel());
                                        // Choosing the 苏州 row accepts the picker, and the form
                                        // copies the city back into its read-only box.
                                        picker->choose(cities->findRow("city", "苏州"));
                                    });
    EXPECT_EQ(caption, "城市查询, 双击城市选择返回");
    EXPECT_EQ(form.edtCity->text(), "苏州");
    form.edtGapDay->setText("7");
    form.spnNum3->setValue(5);
    EXPECT_EQ(storedConditions(), "南京|30|2") << "nothing is written before 确定修改";
    form.btnModify->click();
    EXPECT_EQ(storedConditions(), "苏州|7|5");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
    expectNoOpenTransaction();
}

TEST_P(ModifyProjectFormTest, AnEmptyDayCountIsRefusedWithNoTransactionLeftOpen) {
    TFormModifyProject form(nullptr, "P1");
    // An empty day count is refused with a prompt. 0 is accepted afterwards, so only the empty
    // text is rejected, not zero.
    form.edtGapDay->clear();
    form.spnNum3->setValue(4);
    form.btnModify->click();
    EXPECT_EQ(prompt.texts(), QStringList{"屏蔽天数必须是数字，请重新输入"});
    EXPECT_EQ(prompt.shown.last().title, "提示");
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(storedConditions(), "南京|30|2");
    expectNoOpenTransaction();

    // Put right, the same window saves.
    form.edtGapDay->setText("0");
    form.btnModify->click();
    EXPECT_EQ(storedConditions(), "南京|0|4");
    expectNoOpenTransaction();
}

TEST_P(ModifyProjectFormTest, CancelWritesNothing) {
    TFormModifyProject form(nullptr, "P1");
    form.edtGapDay->setText("1");
    form.spnNum3->setValue(0);
    // Cancel rejects the dialog and discards the edited day count and num3.
    form.btnCancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(storedConditions(), "南京|30|2");
}

TEST_P(ModifyProjectFormTest, AnUnknownProjectIsNamedAndNothingWritten) {
    // P9 is not in the table, so the update finds no row; the form says so and leaves the single
    // project as it was.
    TFormModifyProject form(nullptr, "P9");
    form.edtGapDay->setText("3");
    form.btnModify->click();
    EXPECT_EQ(prompt.texts(), QStringList{"没有找到这个项目，抽取条件未修改"});
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(db->scalar("select count(*) from project").toInt(), 1);
    expectNoOpenTransaction();
}

PANELPICK_ON_EVERY_ENGINE(ModifyProjectFormTest);
