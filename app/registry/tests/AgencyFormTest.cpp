/*
 * Tests of the agency search and agency record windows against a seeded DL table, run on each
 * engine the fixture is instantiated for. They cover category and literal text search, opening
 * editors from the search, the record toolbar's states and delete confirmation, and Enter moving
 * focus. Modal windows are driven through ModalProbe, and prompts are answered and recorded by the
 * fixture's ScriptedPrompt.
 */
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmDL.h"
#include "FrmDLSearch.h"
#include "ModalProbe.h"
#include "RecordEditor.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

class AgencyFormTest : public EngineTest {
protected:
    // Seeding is skipped when the base fixture skipped or failed.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The categories are spread over dltype, dltype2 and dltype3, with null and '' among them.
        // The third name holds _ and % to check that search text is matched literally.
        ASSERT_TRUE(
            db->exec("insert into DL (DLName, DLlxr, DLTel, dltype, dltype2, dltype3) values "
                     "('华诚招标', '王', '111', '政府采购', null, null), "
                     "('远达咨询', '李', '222', '药品招标', '', '政府采购'), "
                     "('百分_之%代理', '赵', '333', '工程建设项目', '科技项目招标', null)"));
    }
    // The names are sorted so the checks do not depend on the query's order.
    QStringList found(TDLSearchForm& form) {
        QStringList names;
        for (int r = 0; r < form.qry()->rowCount(); ++r)
            names << form.qry()->record(r).value("DLName").toString();
        names.sort();
        return names;
    }
    // Finds the category radio button whose caption matches, or returns nullptr.
    QRadioButton* category(TDLSearchForm& form, const QString& name) {
        for (QRadioButton* rb : form.rbCategories)
            if (rb->text() == name)
                return rb;
        return nullptr;
    }
    // Records each prompt shown and gives the queued answers.
    ScriptedPrompt prompt;
};

TEST_P(AgencyFormTest, ACategoryMatchesInAnyOfTheThreeColumnsAndTextIsLiteral) {
    TDLSearchForm form;
    EXPECT_EQ(form.windowTitle(), "代理机构查询");
    // With no filter, all three agencies are listed.
    EXPECT_EQ(found(form).size(), 3); // all at first
    category(form, "政府采购")->click();
    // 华诚招标 matches through dltype and 远达咨询 through dltype3.
    EXPECT_EQ(found(form), (QStringList{"华诚招标", "远达咨询"}));
    category(form, "科技项目招标")->click();
    // This category appears only in dltype2 of the third agency.
    EXPECT_EQ(found(form), QStringList{"百分_之%代理"});
    category(form, "所有")->click();
    form.edtQuery->setText("_之%");
    form.btnQuery->click();
    // Had _ and % acted as wildcards, they would match more than the third agency.
    EXPECT_EQ(found(form), QStringList{"百分_之%代理"});
    form.edtQuery->setText("22");
    QTest::keyClick(form.edtQuery, Qt::Key_Return);
    // "22" occurs only in 远达咨询's telephone, 222, so the text search covers the telephone column,
    // and Enter runs the search.
    EXPECT_EQ(found(form), QStringList{"远达咨询"});
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(AgencyFormTest, AddOpensANewAgencyAndADoubleClickTheChosenOne) {
    TDLSearchForm form;
    // captionOpenedBy runs the first lambda, hands the modal window it opens to the second, and
    // returns that window's caption.
    const QString caption =
        ModalProbe::captionOpenedBy([&] { form.btnAdd->trigger(); },
                                    [](QWidget* w) {
                                        auto* editor = qobject_cast<TDLForm*>(w);
                                        ASSERT_NE(editor, nullptr);
                                        EXPECT_EQ(editor->state(), RecordState::Insert);
                                        editor->edtDLName->setText("新代理");
                                        editor->cbbZZ->setCurrentIndex(1);
                                        editor->cbbDltype->setCurrentIndex(3);
                                        editor->btnSave->trigger();
                                    });
    EXPECT_EQ(caption, "代理公司录入");
    // Index 1 of the grade box is stored as 乙级, and index 3 of the type box as 政府采购.
    EXPECT_EQ(db->scalar("select zz from DL where DLName = '新代理'").toString(), "乙级");
    EXPECT_EQ(db->scalar("select dltype from DL where DLName = '新代理'").toString(), "政府采购");
    // The new agency appears in the search without a manual search.
    EXPECT_EQ(found(form).size(), 4);

    category(form, "药品招标")->click();
    ASSERT_EQ(form.qry()->rowCount(), 1);
    // openAgency(0) opens the one agency left by the 药品招标 filter.
    ModalProbe::captionOpenedBy([&] { form.openAgency(0); },
                                [](QWidget* w) {
                                    auto* editor = qobject_cast<TDLForm*>(w);
                                    ASSERT_NE(editor, nullptr);
                                    EXPECT_EQ(editor->edtDLName->text(), "远达咨询");
                                    editor->btnEdit->trigger();
                                    editor->edtDLTel->setText("999");
                                    editor->btnSave->trigger();
                                });
    EXPECT_EQ(db->scalar("select DLTel from DL where DLName = '远达咨询'").toString(), "999");
}

TEST_P(AgencyFormTest, TheRecordToolBarFollowsTheStateAndDeleteAsks) {
    // The model is sorted by name, so 远达咨询 is last and 百分_之%代理 follows 华诚招标.
    auto* found = new BoundTableModel(nullptr, db->dm().ADOCon());
    found->setTable("DL");
    found->setSort(found->fieldIndex("DLName"), Qt::AscendingOrder);
    ASSERT_TRUE(found->select());
    TDLForm form(nullptr, found, 0);
    const QList<QAction*> browsing{form.btnAdd,  form.btnEdit,  form.btnDelete, form.btnPrior,
                                   form.btnNext, form.btnFirst, form.btnLast,   form.btnPrint};
    const QList<QAction*> editing{form.btnSave, form.btnCancel};
    auto expectStates = [&](bool edit) {
        for (QAction* a : browsing)
            EXPECT_EQ(a->isEnabled(), !edit) << qPrintable(a->text());
        for (QAction* a : editing)
            EXPECT_EQ(a->isEnabled(), edit) << qPrintable(a->text());
    };
    expectStates(false);
    form.edtDLTel->setText("5");
    // setText does not emit textEdited, so the signal is sent by hand to start the edit as typing
    // would.
    emit form.edtDLTel->textEdited("5"); // typing starts the edit
    expectStates(true);
    form.btnCancel->trigger();
    expectStates(false);
    // Cancel brings back the stored telephone of the first agency.
    EXPECT_EQ(form.edtDLTel->text(), "111");

    form.btnLast->trigger();
    EXPECT_EQ(form.edtDLName->text(), "远达咨询");
    form.btnFirst->trigger();
    form.btnNext->trigger();
    EXPECT_EQ(form.edtDLName->text(), "百分_之%代理");

    // With No, the row stays; with Yes, it is gone.
    prompt.answers = {PromptService::Answer::No};
    form.btnDelete->trigger();
    EXPECT_EQ(prompt.last(), "你确认要删除这条信息吗？选择是彻底删除，选择否不删除。");
    EXPECT_EQ(prompt.shown.last().title, "确认删除");
    EXPECT_EQ(db->scalar("select count(*) from DL").toInt(), 3);
    prompt.answers = {PromptService::Answer::Yes};
    form.btnDelete->trigger();
    EXPECT_EQ(db->scalar("select count(*) from DL").toInt(), 2);
}

TEST_P(AgencyFormTest, EnterMovesOnToTheNextBoxAndSavingReturnsToTheName) {
    TDLForm form(nullptr);
    form.show();
    form.activateWindow();
    // The window must be active for key clicks to move focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edtDLName->setFocus();
    QTest::keyClicks(form.edtDLName, "Acme");
    QTest::keyClick(form.edtDLName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edtDLID);
    QTest::keyClicks(form.edtDLID, "L-1");
    QTest::keyClick(form.edtDLID, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edtDLTel);
    QTest::keyClicks(form.edtDLTel, "025");
    form.btnSave->trigger();
    // After a save, focus returns to the name box for the next entry.
    EXPECT_EQ(QApplication::focusWidget(), form.edtDLName);
    EXPECT_EQ(db->scalar("select DLID from DL where DLName = 'Acme'").toString(), "L-1");
    EXPECT_EQ(db->scalar("select DLTel from DL where DLName = 'Acme'").toString(), "025");
}

// TEST_P cases run only once instantiated; this macro does that for this fixture.
PANELPICK_ON_EVERY_ENGINE(AgencyFormTest);
