/*
 * Tests the dialog that sets a bill's specialty demand (expert class, specialty and head count),
 * stored per bill in ProjectSpeciality. Adding goes through a specialty picker opened modally and
 * answered by ModalProbe. The grid then shows class, specialty path, count and candidate experts.
 * Counts edited in the grid are written when the current row changes or on Exit, and Delete
 * removes only the selected row of this bill.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmProjectAddSpeciality.h"
#include "FrmSelect.h"
#include "ModalProbe.h"
#include "ScriptedPrompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>
#include <tuple>

class DemandFormTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A two-level tree: 工程 with children 土建 (2) and 安装 (3), so the label of specialty 2 reads
        // 工程/土建.
        ASSERT_TRUE(db->exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                             "(1, null, '工程'), (2, 1, '土建'), (3, 1, '安装')"));
        // Experts 0001 and 0002 are technical, both linked to specialty 2, and 0002 is disabled;
        // 0003 is the only economic expert. These rows fix the candidate counts the grid must
        // show.
        for (const auto& [id, cls, enabled] : {std::tuple{"0001", "技术类", true},
                                               {"0002", "技术类", false},
                                               {"0003", "经济类", true}})
            ASSERT_TRUE(db->exec("insert into expert (expertID, specialtyClass, enabled) "
                                 "values (?, ?, ?)",
                                 {id, cls, enabled}));
        ASSERT_TRUE(
            db->exec("insert into expertSpecialtyType (eid, tid) values ('0001', 2), ('0002', 2)"));
    }

    // Picks the specialty through the picker the window opens.
    static void pick(TFormProjectAddSpeciality& form, int key) {
        // ModalProbe runs the click, and the second lambda acts on the modal window it opened; the
        // returned caption proves the right picker appeared.
        const QString caption =
            ModalProbe::captionOpenedBy([&] { form.btnSelectSpecialty->click(); },
                                        [key](QWidget* w) {
                                            auto* picker = qobject_cast<TSelectForm*>(w);
                                            ASSERT_NE(picker, nullptr);
                                            // An ASSERT inside the lambda only returns from the
                                            // lambda, so a failure stops the selection but not
                                            // pick() itself.
                                            ASSERT_TRUE(picker->setCurrentKey(key));
                                            picker->btnSelectClick();
                                        });
        EXPECT_EQ(caption, "参评专业选择");
    }
    // The grid's rows as "class|specialty|count|candidates".
    static QStringList grid(TFormProjectAddSpeciality& form) {
        QStringList rows;
        // Reads the display text of every cell, row by row, joined with '|', so an empty specialty
        // shows as "||".
        for (int r = 0; r < form.qry()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < form.qry()->columnCount(); ++c)
                cells << form.qry()->index(r, c).data().toString();
            rows << cells.join('|');
        }
        return rows;
    }
    // The column name is spliced into the SQL text while the class is bound. It reads one value
    // for bill P1, and 0 when no row matches.
    int stored(const QString& cls, const QString& column = "num") {
        return db
            ->scalar("select " + column + " from ProjectSpeciality where billID = 'P1' and " +
                         "specialtyClass = ?",
                     {cls})
            .toInt();
    }
    ScriptedPrompt prompt;
};

TEST_P(DemandFormTest, AddingFollowsTheRulesOfTheList) {
    TFormProjectAddSpeciality form(nullptr, "P1");
    EXPECT_EQ(form.windowTitle(), "项目抽取评标专业设置");
    EXPECT_EQ(form.cbbClass->currentText(), "技术类");
    EXPECT_EQ(form.spnCount->value(), 1);
    EXPECT_EQ(form.spnCount->minimum(), 1);
    EXPECT_EQ(form.spnCount->maximum(), 99);

    form.btnAdd->click();
    EXPECT_EQ(prompt.texts(), QStringList{"技术类专家必须选择评标专业"});
    EXPECT_EQ(prompt.shown.last().title, "提示");

    // Picking key 2 fills the code box with "2" and the label with the specialty path.
    pick(form, 2);
    EXPECT_EQ(form.edtSpecialty->text(), "2");
    EXPECT_EQ(form.lblSpecialty->text(), "工程/土建");
    form.spnCount->setValue(3);
    form.btnAdd->click();
    // Ready for the next specialty, class and count kept.
    EXPECT_TRUE(form.edtSpecialty->text().isEmpty());
    EXPECT_TRUE(form.lblSpecialty->text().isEmpty());
    EXPECT_EQ(form.spnCount->value(), 3);
    // Both linked experts count, the disabled one too.
    EXPECT_EQ(grid(form), QStringList{"技术类|工程/土建|3|2"});

    pick(form, 2);
    form.btnAdd->click();
    EXPECT_EQ(prompt.last(), "已经添加了相同的评标专业");
    pick(form, 3);
    form.btnAdd->click();
    EXPECT_EQ(grid(form).size(), 2);

    // A class other than technical takes no specialty.
    pick(form, 1);
    form.cbbClass->setCurrentText("造价类");
    EXPECT_TRUE(form.edtSpecialty->text().isEmpty());
    EXPECT_TRUE(form.lblSpecialty->text().isEmpty());

    form.cbbClass->setCurrentText("经济类");
    form.spnCount->setValue(1);
    form.btnAdd->click();
    // Clearing the recorded prompts leaves the next check with only the refusal of a second 经济类
    // row.
    prompt.shown.clear();
    form.btnAdd->click();
    EXPECT_EQ(prompt.texts(), QStringList{"经济类与造价类只能添加一次"});
    // The economic row has no specialty and one candidate, expert 0003.
    EXPECT_EQ(grid(form).last(), "经济类||1|1");

    // A specialty typed by hand must be a number; nothing is added otherwise.
    form.cbbClass->setCurrentText("技术类");
    form.edtSpecialty->setText("土建");
    prompt.shown.clear();
    form.btnAdd->click();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.last().contains("整数")) << qPrintable(prompt.last());
    // The grid and the table still hold three rows each, so the refused add wrote nothing.
    EXPECT_EQ(grid(form).size(), 3);
    EXPECT_EQ(db->scalar("select count(*) from ProjectSpeciality").toInt(), 3);
}

TEST_P(DemandFormTest, HeadCountsEditedInTheGridAreWrittenOnLeavingTheRowOrOnExit) {
    ASSERT_TRUE(db->exec("insert into ProjectSpeciality (billID, specialtyClass, num, finishNum) "
                         "values ('P1', '经济类', 2, 1), ('P1', '造价类', 2, 0)"));
    TFormProjectAddSpeciality form(nullptr, "P1");
    ASSERT_EQ(grid(form), (QStringList{"经济类||2|1", "造价类||2|0"}));
    QAbstractItemModel* model = form.qry();
    using Col = TFormProjectAddSpeciality::Column;
    EXPECT_FALSE(model->flags(model->index(0, Col::ColClass)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, Col::ColCount)) & Qt::ItemIsEditable);

    // Row 0 is made current so that the later move to row 1 counts as leaving it.
    form.dbgrdh->setCurrentIndex(model->index(0, Col::ColCount));
    model->setData(model->index(0, Col::ColCount), 7);
    EXPECT_EQ(stored("经济类"), 2) << "written before the row is left";
    form.dbgrdh->setCurrentIndex(model->index(1, Col::ColCount));
    EXPECT_EQ(stored("经济类"), 7);

    // Out of range: refused, the stored count shows again, the window stays.
    model->setData(model->index(1, Col::ColCount), 100);
    form.btnExit->click();
    EXPECT_EQ(prompt.texts(), QStringList{"抽取人数必须在1到99之间"});
    EXPECT_EQ(stored("造价类"), 2);
    EXPECT_EQ(grid(form).last(), "造价类||2|0");
    EXPECT_NE(form.result(), QDialog::Accepted);

    // Row 1 is made current again before a valid edit; 99, the upper bound, is accepted and
    // written by Exit.
    form.dbgrdh->setCurrentIndex(model->index(1, Col::ColCount));
    model->setData(model->index(1, Col::ColCount), 99);
    form.btnExit->click();
    EXPECT_EQ(stored("造价类"), 99);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_P(DemandFormTest, DeleteTakesTheCurrentRowOnly) {
    ASSERT_TRUE(db->exec("insert into ProjectSpeciality (billID, specialtyClass, num) values "
                         "('P1', '经济类', 1), ('P1', '造价类', 1), ('P2', '经济类', 1)"));
    TFormProjectAddSpeciality form(nullptr, "P1");
    // Row 1 (造价类) is current, so the first delete takes it, and the next one takes the remaining
    // 经济类 row.
    form.dbgrdh->setCurrentIndex(form.qry()->index(1, 0));
    form.btnDelete->click();
    EXPECT_EQ(grid(form), QStringList{"经济类||1|0"});
    form.btnDelete->click();
    EXPECT_TRUE(grid(form).isEmpty());
    form.btnDelete->click(); // an empty list: nothing to do, nothing asked
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
    // Only P2's row remains, so deletion never reached another bill.
    EXPECT_EQ(db->scalar("select count(*) from ProjectSpeciality").toInt(), 1);
}

PANELPICK_ON_EVERY_ENGINE(DemandFormTest);
