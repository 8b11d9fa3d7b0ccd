/*
 * Tests the expert search window and the designation window built on the same base search form,
 * over three seeded experts. 0003 has no industry, 0001 is linked to the child specialty 2 and
 * 0002 to its parent 1, and 李四's employer contains an apostrophe. found() reads the numbers in the
 * grid's query, and cellCentre finds where a click must land on a named column. Modal windows
 * opened by a button or key are caught with ModalProbe, which returns their caption after a
 * handler acts on them. The tests cover how each box starts a search, the pickers, deletion, the
 * editor opened from the grid, and setting designations and clearing them on export.
 */
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmExpertEdit.h"
#include "FrmExpertSearch.h"
#include "FrmExpertSearchSET.h"
#include "FrmSearchCity.h"
#include "FrmSearchUnit.h"
#include "ModalProbe.h"
#include "RecordEditor.h"
#include "ScriptedPrompt.h"
#include "SpecialtyKeyBox.h"
#include "SpecialtyPick.h"
#include "SqlListModel.h"
#include "TempHome.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using Answer = PromptService::Answer;

namespace {

QStringList found(const TBaseSearchForm& form) {
    QStringList numbers;
    // Sorted so the checks do not depend on the query's row order.
    for (int r = 0; r < form.qry()->rowCount(); ++r)
        numbers << form.qry()->record(r).value("expertID").toString();
    numbers.sort();
    return numbers;
}

QPoint cellCentre(const TBaseSearchForm& form, int row, const QString& field) {
    // The column is looked up by field name in the query record, so reordering the grid does not
    // move the click.
    return form.dbgrdh->visualRect(form.qry()->index(row, form.qry()->record().indexOf(field)))
        .center();
}

} // namespace

class ExpertSearchFormTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db->exec("insert into specialty (specialtyNameNO, specialtyName) values "
                             "('0001', '建筑'), ('0002', '水利')"));
        ASSERT_TRUE(db->exec(
            "insert into expert (expertID, expertName, PY, Employer, TEL, Mobile, specialty, "
            "specialtyClass, City, ischeck) values "
            "('0001', '张三', 'ZS', '城建局', '025-5550111', '13800000001', '建筑', '技术类', "
            "'南京', 0), "
            "('0002', '李四', 'LS', 'O''Brien 院', null, '13900000002', '水利', '经济类', '苏州', "
            "1), "
            "('0003', '王五', 'WW', '城建局', null, '13700000003', null, '技术类', '南京', 1)"));
        ASSERT_TRUE(db->exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                             "(1, null, '工程'), (2, 1, '土建')"));
        ASSERT_TRUE(db->exec("insert into expertSpecialtyType (eid, tid) values ('0001', 2), "
                             "('0002', 1)"));
    }
    // The grid's row of the expert, made the current one.
    static int choose(TBaseSearchForm& form, const QString& number) {
        // findRow looks the number up in the current query rows; choose returns that row for later
        // cell positions.
        const int row = form.qry()->findRow("expertID", number);
        form.selectRow(row);
        return row;
    }
    ScriptedPrompt prompt;
};

TEST_P(ExpertSearchFormTest, EveryChangeOfTheTextSearchesAndTheOtherBoxesOnTheNextSearch) {
    TexpertSearchForm form;
    EXPECT_EQ(form.windowTitle(), "专家查询");
    EXPECT_EQ(form.edtQuery->placeholderText(), "支持专家名，专家名简拼，单位任意搜索");
    EXPECT_EQ(form.lblNote->text(), "查询条件可输入专家名称、电话号码、单位、拼音首字母、编号等");
    // The query stays closed until the first search.
    EXPECT_FALSE(form.qry()->isOpen());
    EXPECT_EQ(form.cbbIndustry->currentText(), "");
    EXPECT_EQ(form.cbbClass->currentText(), "");
    // btnSMS is hidden.
    EXPECT_FALSE(form.btnSMS->isVisible());
    form.btnQuery->click();
    QStringList titles;
    for (const GridColumn& c : form.visibleColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"专家编号", "专家姓名", "工作单位", "固定电话", "移动电话",
                                   "性别", "专家行业", "职称", "专业类别", "职务"}));
    // 0003 has no industry at all and is never found.
    EXPECT_EQ(found(form), (QStringList{"0001", "0002"}));

    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList found;
    };
    // The cases run in order on the same form, and each starts from the boxes the previous one
    // left.
    const QList<Case> cases{
        {"text as typed", [&] { form.edtQuery->setText("O'Brien"); }, {"0002"}},
        {"telephone finds nobody", [&] { form.edtQuery->setText("025-5550111"); }, {}},
        {"industry on Enter",
         [&] {
             form.edtQuery->setText("");
             form.cbbIndustry->setCurrentText("水利");
             // Return in the industry box runs the search using the box's current text.
             QTest::keyClick(form.cbbIndustry, Qt::Key_Return);
         },
         {"0002"}},
        {"class on 查询",
         [&] {
             // Index 0 is taken to empty the industry; the class then matches by part, so 技术 finds
             // 技术类, and 0003 is still left out.
             form.cbbIndustry->setCurrentIndex(0);
             form.cbbClass->setEditText("技术");
             form.btnQuery->click();
         },
         {"0001"}},
        {"city exactly",
         [&] {
             form.cbbClass->setEditText("");
             // The city must match exactly, and it is read only when 查询 is pressed.
             form.edtCity->setText("苏州");
             form.btnQuery->click();
         },
         {"0002"}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(found(form), c.found) << c.name;
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(ExpertSearchFormTest, TheSpecialtyIsChosenInThePickerOnlyAndBackspaceEmptiesIt) {
    TexpertSearchForm form;
    form.show();
    SpecialtyKeyBox* box = form.specialty;
    EXPECT_EQ(box->edtKey->toolTip(),
              "点击右边按纽或在输入框中双击，进入参评专业选择，选中专业，点选择返回");
    chooseSpecialtyIn([&] { box->btnPick->click(); }, 2);
    // The key box holds the specialty id and the text box its path.
    EXPECT_EQ(box->edtKey->text(), "2");
    EXPECT_EQ(box->edtText->text(), "工程/土建");
    form.btnQuery->click();
    // Only 0001 is linked to specialty 2.
    EXPECT_EQ(found(form), QStringList{"0001"});

    QTest::keyClick(box->edtKey, Qt::Key_5);
    EXPECT_EQ(prompt.last(), "输入只能从右侧按纽选择，不能输入，可以删除！");
    // A typed key is refused with a prompt, and the chosen id stays.
    EXPECT_EQ(box->edtKey->text(), "2");

    QTest::keyClick(box->edtKey, Qt::Key_Backspace);
    // Backspace empties both boxes, so the next search has no specialty condition.
    EXPECT_EQ(box->edtKey->text(), "");
    EXPECT_EQ(box->edtText->text(), "");
    form.btnQuery->click();
    EXPECT_EQ(found(form), (QStringList{"0001", "0002"}));

    // A double-click on either box opens the picker too.
    chooseSpecialtyIn([&] { QTest::mouseDClick(box->edtText, Qt::LeftButton); }, 1);
    EXPECT_EQ(box->edtKey->text(), "1");
    form.btnQuery->click();
    // Only an exact link matches: 0001, linked to child 2, is not found under its parent 1.
    EXPECT_EQ(found(form), QStringList{"0002"});
}

TEST_P(ExpertSearchFormTest, TheCityIsTakenFromThePicker) {
    ASSERT_TRUE(db->exec("insert into City (city) values ('南京'), ('苏州')"));
    TexpertSearchForm form;
    form.show();
    const QString caption =
        ModalProbe::captionOpenedBy([&] { QTest::mouseDClick(form.edtCity, Qt::LeftButton); },
                                    [](QWidget* w) {
                                        auto* picker = qobject_cast<TSearchCityForm*>(w);
                                        ASSERT_NE(picker, nullptr);
                                        // The picker's last row is the city the test expects, 苏州.
                                        picker->choose(picker->gridModel()->rowCount() - 1);
                                    });
    EXPECT_EQ(caption, "城市查询, 双击城市选择返回");
    EXPECT_EQ(form.edtCity->text(), "苏州");
}

TEST_P(ExpertSearchFormTest, ButtonsOnAnExpertNeedOneChosen) {
    TexpertSearchForm form;
    for (QAction* a : {form.btnEdit, form.btnDelete}) {
        prompt.shown.clear();
        a->trigger();
        ASSERT_EQ(prompt.shown.size(), 1);
        // With no search run there is no current expert; both actions show the same message and do
        // nothing.
        EXPECT_EQ(prompt.last(), "没有记录或没有打开记录或没有选中专家，请重新操作");
        EXPECT_EQ(prompt.shown.last().title, "提示");
    }
    // A search that finds nobody still leaves no current expert.
    form.edtQuery->setText("nobody");
    prompt.shown.clear();
    form.btnDelete->trigger();
    EXPECT_EQ(prompt.last(), "没有记录或没有打开记录或没有选中专家，请重新操作");
}

TEST_P(ExpertSearchFormTest, DeletingAsksOnceAndTakesTheLinksWithTheExpert) {
    TexpertSearchForm form;
    form.btnQuery->click();
    choose(form, "0001");
    // No answer is scripted, so the confirmation is not a Yes and nothing is deleted.
    form.btnDelete->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.last(), "您好,专家删除后不可恢复,确认要删除吗?");
    EXPECT_EQ(prompt.shown.last().title, "确认删除");
    EXPECT_EQ(found(form), (QStringList{"0001", "0002"}));

    prompt.answers = {Answer::Yes};
    form.btnDelete->trigger();
    EXPECT_EQ(prompt.shown.size(), 2);
    // With Yes the expert and its specialty links are removed, and the list is searched again.
    EXPECT_EQ(found(form), QStringList{"0002"});
    EXPECT_EQ(db->scalar("select count(*) from expert where expertID = '0001'").toInt(), 0);
    EXPECT_EQ(db->scalar("select count(*) from expertSpecialtyType where eid = '0001'").toInt(), 0);
    // After the delete the first remaining row becomes current.
    EXPECT_EQ(form.currentRow(), 0);
}

TEST_P(ExpertSearchFormTest, TheEditorOpensOnTheFoundExpertsAndTheListFollowsItsChanges) {
    TexpertSearchForm form;
    form.show();
    // 城建 matches 0001 and 0003, but 0003 has no industry and is dropped, leaving one row.
    form.edtQuery->setText("城建");
    const int row = choose(form, "0001");
    const QString caption = ModalProbe::captionOpenedBy(
        [&] {
            const QPoint at = cellCentre(form, row, "expertName");
            // A click first makes the cell current, then the double-click opens the editor.
            QTest::mouseClick(form.dbgrdh->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(form.dbgrdh->viewport(), Qt::LeftButton, {}, at);
        },
        [](QWidget* w) {
            auto* editor = qobject_cast<TExpertEditForm*>(w);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->mode(), 1);
            // The search's experts only: 0003 (no industry) is not among them.
            EXPECT_EQ(editor->qry()->rowCount(), 1);
            EXPECT_EQ(editor->edtExpertName->text(), "张三");
            editor->btnEdit->trigger();
            editor->edtDuty->setText("总工");
            editor->btnSave->trigger();
        });
    EXPECT_EQ(caption, "专家资料编辑");
    EXPECT_EQ(form.currentRow(), row);
    // After the editor closes, the same row stays current and shows the saved duty.
    EXPECT_EQ(form.qry()->record(row).value("duty").toString(), "总工");

    const QString added =
        ModalProbe::captionOpenedBy([&] { form.btnAdd->trigger(); },
                                    [](QWidget* w) {
                                        auto* editor = qobject_cast<TExpertEditForm*>(w);
                                        ASSERT_NE(editor, nullptr);
                                        EXPECT_EQ(editor->mode(), 0);
                                        EXPECT_EQ(editor->state(), RecordState::Insert);
                                    });
    EXPECT_EQ(added, "专家资料编辑");
    // Closed with the new record unsaved: the editor's own question only.
    EXPECT_EQ(prompt.texts(), QStringList{"有未保存的数据，是否保存后再退出?"});
}

TEST_P(ExpertSearchFormTest, F6OpensTheDesignationWindowAndTheImportButtonTheImport) {
    TexpertSearchForm form;
    form.show();
    // The focus must be in the text box for F6 to reach the form.
    form.edtQuery->setFocus();
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { QTest::keyClick(form.edtQuery, Qt::Key_F6); }),
              "专家查询条件设定");
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnImport->trigger(); }), "导入专家");
}

TEST_P(ExpertSearchFormTest, TheConditionColumnIsStoredAtOnce) {
    TexpertSearchSETForm form;
    form.show();
    EXPECT_EQ(form.btnExport->text(), "初始化");
    form.btnQuery->click();
    // The class does not take part; 0003 still has no industry.
    EXPECT_EQ(found(form), (QStringList{"0001", "0002"}));
    chooseSpecialtyIn([&] { form.specialty->btnPick->click(); }, 1);
    form.btnQuery->click();
    EXPECT_EQ(found(form), QStringList{"0002"});
    form.specialty->edtKey->clear();
    // Clearing the specialty key and setting the text searches at once, so only 0001 is left.
    form.edtQuery->setText("张");
    ASSERT_EQ(found(form), QStringList{"0001"});

    // One click on the ischeck cell writes the flipped value to the database and to the grid row.
    QTest::mouseClick(form.dbgrdh->viewport(), Qt::LeftButton, {}, cellCentre(form, 0, "ischeck"));
    EXPECT_EQ(db->scalar("select ischeck from expert where expertID = '0001'").toInt(), 1);
    EXPECT_EQ(form.qry()->record(0).value("ischeck").toInt(), 1);
    // The cell stays the current one: the space bar ticks it off again.
    QTest::keyClick(form.dbgrdh, Qt::Key_Space);
    EXPECT_EQ(db->scalar("select ischeck from expert where expertID = '0001'").toInt(), 0);
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(ExpertSearchFormTest, InitialisingExportsAndThenClearsEveryDesignation) {
    TexpertSearchSETForm form;
    // Before any search: the export's message, and the register is cleared.
    form.btnExport->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{"没有任何记录，请点击查询按纽查询记录再选择导出！"});
    EXPECT_EQ(db->scalar("select count(*) from expert where ischeck <> 0").toInt(), 0);

    ASSERT_TRUE(db->exec("update expert set ischeck = 1"));
    form.edtQuery->setText("李");
    const QString path = db->home().dir() + "/designated.xlsx";
    prompt.fileNames = {path};
    // After a search for 李 the export writes a file, closes the query and clears every
    // designation, including those of experts not shown.
    form.btnExport->trigger();
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    EXPECT_FALSE(form.qry()->isOpen());
    // 0001 and 0003 were not shown.
    EXPECT_EQ(db->scalar("select count(*) from expert where ischeck <> 0").toInt(), 0);
}

TEST_P(ExpertSearchFormTest, TheEditorsPickersFillEmployerAndCity) {
    ASSERT_TRUE(db->exec("insert into Unit (unitCode, UnitName) values ('1', '水务局')"));
    ASSERT_TRUE(db->exec("insert into City (city) values ('无锡')"));
    TExpertEditForm editor(nullptr, 2, {}, "0001");
    // Both pickers share the TNamePickerForm base; choose(0) returns the first row to the editor.
    const auto chooseFirst = [](QWidget* w) {
        auto* picker = qobject_cast<TNamePickerForm*>(w);
        ASSERT_NE(picker, nullptr);
        picker->choose(0);
    };
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { editor.btnSelectUnit->click(); }, chooseFirst),
              "单位查询, 双击单位选择返回");
    // Filling a box from a picker moves the browsing editor into Edit.
    EXPECT_EQ(editor.state(), RecordState::Edit);
    EXPECT_EQ(editor.edtEmployer->text(), "水务局");
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { editor.btnSelectCity->click(); }, chooseFirst),
              "城市查询, 双击城市选择返回");
    EXPECT_EQ(editor.edtCity->text(), "无锡");
    editor.btnSave->trigger();
    EXPECT_EQ(db->scalar("select Employer from expert where expertID = '0001'").toString(),
              "水务局");
    EXPECT_EQ(db->scalar("select City from expert where expertID = '0001'").toString(), "无锡");

    // Closing a picker without a choice changes nothing.
    EXPECT_FALSE(ModalProbe::captionOpenedBy([&] { editor.btnSelectUnit->click(); }).isEmpty());
    EXPECT_EQ(editor.state(), RecordState::Browse);
}

PANELPICK_ON_EVERY_ENGINE(ExpertSearchFormTest);
