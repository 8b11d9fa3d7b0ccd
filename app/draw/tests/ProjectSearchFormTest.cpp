/*
 * Exercises the project search window over three seeded projects whose names include a quote and a
 * percent sign. found() reads the BillIDs of the window's query in sorted order, so checks ignore
 * row order; addRows() and rowsOf() seed and count the dependent rows a deletion must remove.
 * Tests type into the search field, press toolbar actions and inspect the prompts recorded by the
 * fixture's ScriptedPrompt and the windows caught by ModalProbe.
 */
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmProjectBill.h"
#include "FrmProjectSearch.h"
#include "ModalProbe.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ProjectSearchFormTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The quote in P1's name and the percent sign in P2's check that typed text is matched
        // literally: % finds only P2 rather than every row.
        ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName, ProjcetUnit, PY) values "
                             "('P1', 'O''Brien 大楼', '城建局', 'OBDL'), "
                             "('P2', '100% 完工', '水务局', 'WG'), "
                             "('P3', '绿化', '园林局', 'LH')"));
    }
    static QStringList found(TprojectSearchForm& form) {
        QStringList bills;
        for (int r = 0; r < form.qry()->rowCount(); ++r)
            bills << form.qry()->record(r).value("BillID").toString();
        // Sorted so the comparison does not depend on the order the query returns.
        bills.sort();
        return bills;
    }
    // One row per dependent table, so a deletion can be checked table by table.
    void addRows(const QString& bill) {
        ASSERT_TRUE(db->exec("insert into ProjectSpeciality (billID, num) values (?, 1)", {bill}));
        ASSERT_TRUE(db->exec("insert into projectHbdw (BillID) values (?)", {bill}));
        ASSERT_TRUE(db->exec("insert into ProjectHbExpert (BillID) values (?)", {bill}));
        ASSERT_TRUE(
            db->exec("insert into ProjectList (billid, expertID) values (?, '0001')", {bill}));
    }
    // The table name is pasted into the SQL, so callers pass only fixed table names.
    int rowsOf(const QString& table, const QString& bill) {
        return db->scalar("select count(*) from " + table + " where BillID = ?", {bill}).toInt();
    }
    ScriptedPrompt prompt;
};

TEST_P(ProjectSearchFormTest, ListsNothingBeforeASearchAndFindsWhatWasTyped) {
    TprojectSearchForm form;
    EXPECT_EQ(form.windowTitle(), "项目查询");
    EXPECT_EQ(form.lblHint->text(), "查询条件可输入项目名称、项目单位，名称拼音首字母进行查询");
    EXPECT_FALSE(form.btnPrint->isVisible());
    // No query runs until text is typed, so the list starts closed and empty.
    EXPECT_FALSE(form.qry()->isOpen());
    EXPECT_EQ(form.qry()->rowCount(), 0);

    struct Case {
        const char* text;
        QStringList bills;
    };
    // Every change of the text searches.
    for (const Case& c : {Case{"O'Brien", {"P1"}}, Case{"%", {"P2"}}, Case{"水务", {"P2"}},
                          Case{"LH", {"P3"}}, Case{"none", {}}}) {
        form.edtQuery->setText(c.text);
        EXPECT_EQ(found(form), c.bills) << c.text;
    }
    // Clearing the text lists every project, and no search raised a prompt.
    form.edtQuery->setText("");
    EXPECT_EQ(found(form), (QStringList{"P1", "P2", "P3"}));
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));

    QStringList titles;
    for (const GridColumn& c : form.visibleColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"项目编号", "项目名称", "项目单位", "是否归档"}));
}

TEST_P(ProjectSearchFormTest, DeleteTakesTheProjectWithAllItsRowsAfterAskingEvenWithAResult) {
    addRows("P1");
    addRows("P2");
    TprojectSearchForm form;
    form.btnDelete->trigger(); // nothing listed: nothing asked
    EXPECT_TRUE(prompt.shown.isEmpty());

    // P1 has a draw result, yet this window still deletes it once Yes is given, with its rows in
    // all four dependent tables; P2's rows stay.
    form.edtQuery->setText("O'Brien");
    form.selectRow(0);
    prompt.answers = {PromptService::Answer::No};
    form.btnDelete->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0].text, "确定要删除此项目吗？");
    EXPECT_EQ(prompt.shown[0].title, "删除提示");
    EXPECT_EQ(rowsOf("project", "P1"), 1);

    prompt.answers = {PromptService::Answer::Yes};
    form.btnDelete->trigger();
    for (const char* table :
         {"project", "ProjectList", "ProjectSpeciality", "projectHbdw", "ProjectHbExpert"}) {
        EXPECT_EQ(rowsOf(table, "P1"), 0) << table;
        EXPECT_EQ(rowsOf(table, "P2"), 1) << table;
    }
    // P1 was the only match for the text, so the refreshed list is empty.
    EXPECT_EQ(found(form), QStringList{});
}

TEST_P(ProjectSearchFormTest, EditAndDoubleClickOpenTheEditorOnTheChosenProject) {
    TprojectSearchForm form;
    // Before a search there is nothing to open.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnEdit->trigger(); }), "");
    // The text matches all three units; sorting by BillID descending puts P2 at row 1.
    form.edtQuery->setText("局");
    form.dbgrdh->sortByColumn(form.qry()->record().indexOf("BillID"), Qt::DescendingOrder);
    form.selectRow(1);
    QString shown;
    int rows = 0;
    const auto inspect = [&](QWidget* w) {
        auto* editor = qobject_cast<TProjectBillForm*>(w);
        ASSERT_NE(editor, nullptr);
        shown = editor->edtBillID->text();
        rows = editor->qry()->rowCount();
    };
    // The editor opens on the chosen project with all three projects in its own query.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnEdit->trigger(); }, inspect), "项目管理");
    EXPECT_EQ(shown, "P2");
    EXPECT_EQ(rows, 3);

    // The sort reordered the query itself, so its row 0 is P3.
    const QModelIndex first = form.qry()->index(0, form.qry()->record().indexOf("BillID"));
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { emit form.dbgrdh->doubleClicked(first); }, inspect),
              "项目管理");
    EXPECT_EQ(shown, "P3");
}

TEST_P(ProjectSearchFormTest, AddHidesTheSearchWhileTheWizardRuns) {
    TprojectSearchForm form;
    form.show();
    bool hiddenMeanwhile = false;
    // The search window is hidden while the wizard's modal runs and shown again once it closes.
    EXPECT_EQ(ModalProbe::captionOpenedBy([&] { form.btnAdd->trigger(); },
                                          [&](QWidget*) { hiddenMeanwhile = !form.isVisible(); }),
              "项目抽取");
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(form.isVisible());
}

PANELPICK_ON_EVERY_ENGINE(ProjectSearchFormTest);

} // namespace
