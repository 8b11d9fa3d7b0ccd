/*
 * Exercises the tree-shaped category windows and the category picker against a four-node tree,
 * which is written into both category tables before each test. Tests pick the current node by key,
 * trigger toolbar actions, type into the inline tree editor or the side panel, and then read the
 * stored columns back by key. `ScriptedPrompt` answers the delete questions and records each
 * message with its title and icon. The picker tests reuse this fixture through a subclass, so they
 * share the same seeded data and helpers.
 */
#include "CategoryTree.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmSelect.h"
#include "FrmSpecialtyClass.h"
#include "FrmSupervisorType.h"
#include "ScriptedPrompt.h"
#include "SqlRun.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The tree windows on every engine, over a small specialty tree:
// 工程 (1) / 土建 (2) / 结构 (3), and 仪器 (4) at the top.
class TreeFormTest : public EngineTest {
protected:
    // Returns early when the base setup skipped this engine or failed, because `db` may not be
    // usable then. The same four nodes go into both tables, so either window sees identical data.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const QString& table :
             {CategoryTree::kSpecialityClass, CategoryTree::kSupervisoryType}) {
            node(table, 1, std::nullopt, "工程");
            node(table, 2, 1, "土建");
            node(table, 3, 2, "结构");
            node(table, 4, std::nullopt, "仪器");
        }
    }
    // A missing parent is stored as an integer-typed NULL through `nullInt()`, which makes the
    // node top-level. The code column gets an empty string. A failed ASSERT here returns only from
    // this helper.
    void node(const QString& table, int key, std::optional<int> parent, const QString& name) {
        ASSERT_TRUE(db->exec("INSERT INTO " + table +
                                 " (pr_ID, Pr_parent, pr_name, pr_code) VALUES (?, ?, ?, ?)",
                             {key, parent ? QVariant(*parent) : nullInt(), name, QString()}))
            << db->error().toStdString();
    }
    // One column of one node, looked up by `pr_ID`, from the specialty table unless another table
    // is given.
    QVariant stored(const QString& column, int key,
                    const QString& table = CategoryTree::kSpecialityClass) {
        return db->scalar("SELECT " + column + " FROM " + table + " WHERE pr_ID = ?", {key});
    }
    int count(const QString& sql) { return db->scalar(sql).toInt(); }
    // Finds the open inline editor as the index widget at the current index. Returns null when no
    // `QLineEdit` sits there, which is what the picker test expects.
    static QLineEdit* inlineEditor(TdbtreeForm& form) {
        return qobject_cast<QLineEdit*>(form.dbTree->indexWidget(form.dbTree->currentIndex()));
    }
    // The press is delivered synchronously to the given widget itself, not to the focused widget.
    static void pressEnter(QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        // The tree takes the name after the editor has seen the key.
        QApplication::processEvents();
    }
    ScriptedPrompt prompt;
};

struct TreeWindow {
    const char* caption;
    QString table;
    // A factory, so each window is built inside its own loop pass and destroyed at the end of that
    // pass.
    std::function<std::unique_ptr<TdbtreeForm>()> open;
};

// The seed uses keys 1 to 4, so new nodes get 5, 6 and 7. A sibling of top-level node 1 gets a
// NULL parent, and a child of 2 gets parent 2 and expands node 2.
TEST_P(TreeFormTest, ToolbarAddsSiblingsAndChildrenWithTheNameTypedInTheTree) {
    const TreeWindow windows[] = {
        {"参评专业设置", CategoryTree::kSpecialityClass,
         [] { return std::make_unique<TSpecialtyClassForm>(); }},
        {"监委类别设置", CategoryTree::kSupervisoryType,
         [] { return std::make_unique<TsupervisorTypeForm>(); }},
    };
    for (const TreeWindow& w : windows) {
        SCOPED_TRACE(w.caption);
        auto form = w.open();
        form->show();
        EXPECT_EQ(form->windowTitle(), w.caption);
        EXPECT_TRUE(form->isMaximized());
        EXPECT_FALSE(form->qry()->sortByName());
        EXPECT_EQ(form->btnAddSibling->toolTip(), "添加当前分类的同级分类");
        EXPECT_EQ(form->btnAddChild->toolTip(), "添加当前分类下的子分类");

        ASSERT_TRUE(form->setCurrentKey(1));
        form->btnAddSibling->trigger();
        EXPECT_EQ(form->currentKey(), 5);
        EXPECT_TRUE(stored("Pr_parent", 5, w.table).isNull());
        QLineEdit* editor = inlineEditor(*form);
        ASSERT_NE(editor, nullptr);
        editor->setText("服务");
        pressEnter(editor);
        EXPECT_EQ(stored("pr_name", 5, w.table).toString(), "服务");
        EXPECT_EQ(form->edtName->text(), "服务");

        ASSERT_TRUE(form->setCurrentKey(2));
        form->btnAddChild->trigger();
        EXPECT_EQ(form->currentKey(), 6);
        EXPECT_EQ(stored("Pr_parent", 6, w.table).toInt(), 2);
        EXPECT_TRUE(form->dbTree->isExpanded(form->qry()->indexOfKey(2)));
        // Adding again first takes the name typed so far.
        inlineEditor(*form)->setText("钢结构");
        // Add while the editor is still open first stores its text on node 6. The new sibling 7
        // then shares 6's parent, 2.
        form->btnAddSibling->trigger();
        EXPECT_EQ(stored("pr_name", 6, w.table).toString(), "钢结构");
        EXPECT_EQ(stored("Pr_parent", 7, w.table).toInt(), 2);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    }
    // Each window wrote its own table only.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM supervisoryType"), 7);
}

// Three ways a panel edit reaches the table: Save writes name and code and refreshes the tree
// model; moving to node 4 writes the code GC pending on node 2; closing writes the name pending on
// node 4. The block destroys the form before the last read.
TEST_P(TreeFormTest, NamesAndCodesTypedInThePanelAreStoredBySaveByLeavingAndByClosing) {
    {
        TSpecialtyClassForm form;
        form.show();
        ASSERT_TRUE(form.setCurrentKey(2));
        EXPECT_EQ(form.edtName->text(), "土建");
        form.edtName->setText("土建工程");
        form.edtCode->setText("TJ");
        form.btnSave->click();
        EXPECT_EQ(stored("pr_name", 2).toString(), "土建工程");
        EXPECT_EQ(stored("pr_code", 2).toString(), "TJ");
        EXPECT_EQ(form.qry()->data(form.qry()->indexOfKey(2)).toString(), "土建工程");

        form.edtCode->setText("GC");
        ASSERT_TRUE(form.setCurrentKey(4));
        EXPECT_EQ(stored("pr_code", 2).toString(), "GC");
        EXPECT_EQ(form.edtName->text(), "仪器");

        form.edtName->setText("仪器设备");
        form.close();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(stored("pr_name", 4).toString(), "仪器设备");
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
}

// Clearing node 3's name and then closing shows a message and cancels the close.
TEST_P(TreeFormTest, ANameThatCannotBeStoredKeepsTheWindowOpen) {
    TSpecialtyClassForm form;
    form.show();
    ASSERT_TRUE(form.setCurrentKey(3));
    form.edtName->clear();
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompt.last(), "类别名称不能为空。");
    // Nor does the panel let go of the node it still holds unsaved.
    form.setCurrentKey(4);
    EXPECT_EQ(form.currentKey(), 3);
    EXPECT_EQ(stored("pr_name", 3).toString(), "结构");
}

// A name typed into the inline editor but never confirmed with Enter is still stored when the Exit
// action closes the window.
TEST_P(TreeFormTest, ANameTypedInTheTreeIsStoredOnClosing) {
    {
        TSpecialtyClassForm form;
        form.show();
        ASSERT_TRUE(form.setCurrentKey(3));
        form.dbTree->edit(form.dbTree->currentIndex());
        QLineEdit* editor = inlineEditor(form);
        ASSERT_NE(editor, nullptr);
        editor->setText("钢结构");
        form.btnExit->trigger();
    }
    EXPECT_EQ(stored("pr_name", 3).toString(), "钢结构");
}

// Deleting node 1 counts what goes with it: descendants 2 and 3, plus the one expert link on node
// 3. After Yes only node 4 remains and becomes current. Deleting node 4 then asks the bare
// question, and the empty table disables the name box.
TEST_P(TreeFormTest, DeleteAsksWithWhatGoesAlongAndTakesTheBranchOnYes) {
    ASSERT_TRUE(db->exec("INSERT INTO expertSpecialtyType (eid, tid) VALUES ('0001', 3)"));
    TSpecialtyClassForm form;
    form.show();
    ASSERT_TRUE(form.setCurrentKey(1));

    prompt.answers = {PromptService::Answer::No};
    form.btnDelete->trigger();
    EXPECT_EQ(prompt.last(), "删除所选的类别吗?\n将同时删除 2 个下级类别和 1 条专家参评专业关联。");
    EXPECT_EQ(prompt.shown.last().title, "确认");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 4);

    prompt.answers = {PromptService::Answer::Yes};
    form.btnDelete->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM expertSpecialtyType"), 0);
    EXPECT_EQ(form.qry()->rowCount(), 1);
    EXPECT_EQ(form.currentKey(), 4);
    EXPECT_EQ(form.edtName->text(), "仪器");

    // Nothing goes along: the bare question.
    prompt.answers = {PromptService::Answer::Yes};
    form.btnDelete->trigger();
    EXPECT_EQ(prompt.last(), "删除所选的类别吗?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 0);
    EXPECT_FALSE(form.edtName->isEnabled());
}

// A project row on node 3 blocks deleting its ancestor, node 1. Exactly one warning naming the
// project is shown, and no question is asked even though Yes is queued. All four rows remain.
TEST_P(TreeFormTest, DeleteIsRefusedWithoutAskingWhileAProjectNeedsTheBranch) {
    ASSERT_TRUE(db->exec(
        "INSERT INTO ProjectSpeciality (billID, typeName, num) VALUES ('ZB00000007', 3, 2)"));
    TSpecialtyClassForm form;
    ASSERT_TRUE(form.setCurrentKey(1));
    prompt.answers = {PromptService::Answer::Yes};
    form.btnDelete->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown.last().icon, PromptService::Icon::Warning);
    EXPECT_TRUE(prompt.last().contains("ZB00000007")) << prompt.last().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 4);
}

// The node to select, whether to choose it by double-click instead of the Select button, and the
// expected display text.
struct PickCase {
    int key;
    bool byDoubleClick;
    const char* text;
};

// Same fixture and seeded tree, under its own suite name so it is instantiated separately.
class PickerTest : public TreeFormTest {};

TEST_P(PickerTest, ChoosingGivesTheKeyAndTheTextOfTheView) {
    // 7 and 8 are each other's parent: shown so they can be repaired, but
    // the view lists neither.
    node(CategoryTree::kSpecialityClass, 7, 8, "甲");
    node(CategoryTree::kSpecialityClass, 8, 7, "乙");
    // The display text is the path from the top joined with '/'; key 3 gives its ancestors 1 and
    // 2, then itself. Node 8 lies in a cycle with 7: it can still be chosen by key but yields
    // empty text.
    for (const PickCase c : {PickCase{1, false, "工程"}, PickCase{3, false, "工程/土建/结构"},
                             PickCase{3, true, "工程/土建/结构"}, PickCase{8, false, ""}}) {
        SCOPED_TRACE(testing::Message() << c.key << (c.byDoubleClick ? " double-clicked" : ""));
        TSelectForm picker;
        picker.show();
        ASSERT_TRUE(picker.setCurrentKey(c.key));
        if (c.byDoubleClick)
            emit picker.dbTree->doubleClicked(picker.dbTree->currentIndex());
        else
            picker.btnSelect->click();
        EXPECT_EQ(picker.result(), QDialog::Accepted);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_TRUE(picker.chosen());
        EXPECT_EQ(picker.key(), c.key);
        EXPECT_EQ(picker.displayText(), c.text);
    }
}

// Return rejects the dialog; the key then tests false and the display text is empty.
TEST_P(PickerTest, ReturnGivesNoChoice) {
    TSelectForm picker;
    picker.show();
    ASSERT_TRUE(picker.setCurrentKey(3));
    picker.btnReturn->click();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_FALSE(picker.chosen());
    EXPECT_FALSE(picker.key());
    EXPECT_TRUE(picker.displayText().isEmpty());
}

// The picker is a fixed 450-wide dialog with no panel, no Save and no inline editing. Adding a
// child under node 4 creates key 5 without opening an editor, and a confirmed delete removes 5
// from the model.
TEST_P(PickerTest, IsASmallDialogThatOnlyChoosesAddsAndDeletes) {
    TSelectForm picker;
    picker.show();
    // The window system settles the window's state after showing it.
    QApplication::processEvents();
    EXPECT_EQ(picker.windowTitle(), "参评专业选择");
    EXPECT_EQ(picker.width(), 450);
    EXPECT_FALSE(picker.isMaximized());
    EXPECT_FALSE(picker.edtName->isVisible());
    EXPECT_FALSE(picker.edtCode->isVisible());
    EXPECT_FALSE(picker.btnSave->isVisible());
    EXPECT_EQ(picker.dbTree->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_TRUE(picker.setCurrentKey(4));
    picker.btnAddChild->trigger();
    EXPECT_EQ(picker.currentKey(), 5);
    EXPECT_EQ(inlineEditor(picker), nullptr);
    EXPECT_EQ(stored("Pr_parent", 5).toInt(), 4);
    prompt.answers = {PromptService::Answer::Yes};
    picker.btnDelete->trigger();
    EXPECT_FALSE(picker.qry()->indexOfKey(5).isValid());
    // Without a current node there is nothing to choose.
    picker.dbTree->setCurrentIndex({});
    EXPECT_FALSE(picker.btnSelect->isEnabled());
}

// Both suites are instantiated once for each database engine.
PANELPICK_ON_EVERY_ENGINE(TreeFormTest);
PANELPICK_ON_EVERY_ENGINE(PickerTest);
