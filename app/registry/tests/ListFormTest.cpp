/*
 * Drives the flat list windows (city, specialty, unit, phrase) and a small search window through
 * toolbar actions, key presses and close requests, then checks the rows stored in the database.
 * Each test runs once per database engine through the fixture's parameter. `ScriptedPrompt`
 * records every message shown with its text and title, and replies from `answers` or `fileNames`
 * queued before the step that asks. Most tests also check how the form's `RecordState` and the
 * enabled state of its actions change with each step.
 */
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmBaseSearch.h"
#include "FrmCity.h"
#include "FrmSpecialty.h"
#include "FrmStr.h"
#include "FrmUnit.h"
#include "RecordEditor.h"
#include "ScriptedPrompt.h"
#include "SqlListModel.h"

#include "TempHome.h"
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using Answer = PromptService::Answer;

class ListFormTest : public EngineTest {
protected:
    // Reads the names back through the same connection the forms use, so the assertions see what
    // the database holds rather than what a form's model shows.
    QStringList cities() {
        QStringList names;
        QSqlQuery q(db->dm().ADOCon());
        q.exec("select city from City order by city");
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // As typed: the box changes and says the user changed it (key events
    // cannot carry Chinese text).
    void type(QLineEdit* box, const QString& text) {
        box->setText(text);
        // `setText` alone emits only `textChanged`, so `textEdited` is emitted by hand to run any
        // handler tied to user edits as typing would.
        emit box->textEdited(text);
    }
    // Shared by every test. Tests clear `shown` or queue `answers` just before the step whose
    // question they check.
    ScriptedPrompt prompt;
};

// A new form is read-only with Save disabled. Add switches to Insert, unlocks the name box and
// swaps which actions are enabled. Return in the name box saves and goes back to Browse, leaving
// exactly the one typed row.
TEST_P(ListFormTest, AddTypeAndEnterSavesTheRowAndTheToolBarFollowsTheState) {
    TCityForm form;
    EXPECT_EQ(form.windowTitle(), "城市维护");
    EXPECT_TRUE(form.edtName->isReadOnly());
    EXPECT_FALSE(form.btnSave->isEnabled());

    form.btnAdd->trigger();
    EXPECT_EQ(form.state(), RecordState::Insert);
    EXPECT_FALSE(form.edtName->isReadOnly());
    EXPECT_FALSE(form.btnAdd->isEnabled());
    EXPECT_FALSE(form.btnDelete->isEnabled());
    EXPECT_TRUE(form.btnSave->isEnabled());
    type(form.edtName, "南京");
    QTest::keyClick(form.edtName, Qt::Key_Return);
    EXPECT_EQ(form.state(), RecordState::Browse);
    EXPECT_TRUE(form.edtName->isReadOnly());
    EXPECT_EQ(cities(), QStringList{"南京"});
    EXPECT_EQ(form.edtName->text(), "南京");

    // The grid's title is the caption of the column.
    EXPECT_EQ(form.qry()->headerData(form.qry()->fieldIndex("city"), Qt::Horizontal).toString(),
              "城市");
    // A plain add must show no message at all. On failure, every text that was shown is printed.
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(ListFormTest, TheCloseQuestionSavesDiscardsOrKeepsTheEdit) {
    ASSERT_TRUE(db->exec("insert into City (city) values ('苏州')"));
    struct Case {
        const char* name;
        Answer answer;
        bool closes;
        QStringList stored;
    };
    const QList<Case> cases{
        {"cancel keeps window and edit", Answer::Cancel, false, {"苏州"}},
        {"no closes without saving", Answer::No, true, {"苏州"}},
        {"yes saves and closes", Answer::Yes, true, {"无锡"}},
    };
    // A fresh form for each case, with `shown` cleared after setup, so only the close question is
    // counted. Cancel leaves Edit and the typed text in place; No and Yes differ only in what is
    // stored.
    for (const Case& c : cases) {
        TCityForm form;
        form.show();
        form.btnEdit->trigger();
        type(form.edtName, "无锡");
        prompt.shown.clear();
        prompt.answers = {c.answer};
        form.close();
        ASSERT_EQ(prompt.shown.size(), 1) << c.name;
        EXPECT_EQ(prompt.shown[0].text, "有未保存的数据，是否保存后再退出?");
        EXPECT_EQ(prompt.shown[0].title, "保存提示");
        EXPECT_EQ(form.isVisible(), !c.closes) << c.name;
        EXPECT_EQ(cities(), c.stored) << c.name;
        // The window kept open by Cancel is closed again with No, so it ends without writing
        // before the next case starts.
        if (!c.closes) {
            EXPECT_EQ(form.state(), RecordState::Edit);
            EXPECT_EQ(form.edtName->text(), "无锡");
            prompt.answers = {Answer::No};
            form.close();
        }
    }
}

// Delete asks first: No keeps the row and Yes removes it. A Save right after Add, with the name
// still empty, is refused with a message; the form stays in Insert and nothing is stored.
TEST_P(ListFormTest, DeleteAsksAndAnEmptyNameIsRefused) {
    ASSERT_TRUE(db->exec("insert into City (city) values ('扬州')"));
    TCityForm form;
    prompt.answers = {Answer::No};
    form.btnDelete->trigger();
    EXPECT_EQ(prompt.last(), "确定要删除记录吗？");
    EXPECT_EQ(prompt.shown.last().title, "删除记录");
    EXPECT_EQ(cities(), QStringList{"扬州"});
    prompt.answers = {Answer::Yes};
    form.btnDelete->trigger();
    EXPECT_TRUE(cities().isEmpty());

    form.btnAdd->trigger();
    form.btnSave->trigger();
    EXPECT_EQ(prompt.last(), "名称不能为空，请重新输入！");
    EXPECT_EQ(form.state(), RecordState::Insert);
    EXPECT_TRUE(cities().isEmpty());
}

// The number is given on every save, not only on insert: the first save stores 0001, and Edit
// followed by Save moves the same row to 0002.
TEST_P(ListFormTest, EverySaveOfAnIndustryGivesItTheNextNumber) {
    TspecialtyForm form;
    form.btnAdd->trigger();
    type(form.edtName, "水利");
    form.btnSave->trigger();
    EXPECT_EQ(
        db->scalar("select specialtyNameNO from specialty where specialtyName = '水利'").toString(),
        "0001");
    form.btnEdit->trigger();
    form.btnSave->trigger();
    EXPECT_EQ(
        db->scalar("select specialtyNameNO from specialty where specialtyName = '水利'").toString(),
        "0002");
}

// The unit's code and phone are stored along with its name when Return is pressed in the phone
// box. The block destroys the unit form before the table is read.
TEST_P(ListFormTest, ExtraBoxesAreSavedWithTheNameAndAPhraseGetsANumberOnce) {
    {
        TUnitForm form;
        form.btnAdd->trigger();
        type(form.edtName, "市建设局");
        type(form.edtUnitCode, "0012345-6");
        type(form.edtUnitTel, "025-1234");
        EXPECT_TRUE(form.edtUnitTel->isReadOnly() == false);
        QTest::keyClick(form.edtUnitTel, Qt::Key_Return);
        EXPECT_EQ(form.state(), RecordState::Browse);
    }
    EXPECT_EQ(db->scalar("select unitCode from Unit where UnitName = '市建设局'").toString(),
              "0012345-6");
    EXPECT_EQ(db->scalar("select UnitTel from Unit where UnitName = '市建设局'").toString(),
              "025-1234");

    TStrForm phrases;
    phrases.btnAdd->trigger();
    type(phrases.edtName, "请携带身份证");
    phrases.btnSave->trigger();
    phrases.btnEdit->trigger();
    phrases.btnSave->trigger();
    // Unlike specialties, the phrase keeps its first number: save, edit and save again still
    // leaves 0001.
    EXPECT_EQ(db->scalar("select ID from Str").toString(), "0001");
}

TEST_P(ListFormTest, SortingByATitleCoversRowsNotFetchedYet) {
    // More rows than the model fetches at once.
    ASSERT_TRUE(db->dm().ADOCon().transaction());
    // The `%1` argument is zero-padded to four digits (7 gives c0007), so text order matches
    // numeric order. The descending sort must therefore put c0699, the last row, first.
    for (int i = 0; i < 700; ++i)
        ASSERT_TRUE(db->exec("insert into City (city) values (?)",
                             {QString("c%1").arg(i, 4, 10, QChar('0'))}));
    ASSERT_TRUE(db->dm().ADOCon().commit());
    TCityForm form;
    const int column = form.qry()->fieldIndex("city");
    form.dbgrdh->horizontalHeader()->setSortIndicator(column, Qt::DescendingOrder);
    EXPECT_EQ(form.qry()->index(0, column).data().toString(), "c0699");
    form.dbgrdh->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    EXPECT_EQ(form.qry()->index(0, column).data().toString(), "c0000");
}

// A search window that lists the cities whose name contains the query text.
class CitySearch : public TBaseSearchForm {
public:
    // One grid column, bound to the `city` field with its title. Export writes this title as the
    // CSV header.
    CitySearch() { setColumns({{"city", "城市"}}); }
    void btnQueryClick() override {
        // The text is wrapped in `%` on both sides and bound as a parameter. An empty box matches
        // every row, and "none" matches none of the inserted names.
        openQuery(BoundSql("select * from City where city like ?", {'%' + edtQuery->text() + '%'}));
    }
};

// The two "no records" messages tell apart "never queried" and "queried with no result". The final
// export goes to the path queued in `fileNames` and reports the row count.
TEST_P(ListFormTest, ExportSaysWhatIsMissingAndWritesTheWholeResult) {
    CitySearch search;
    search.btnExport->trigger();
    EXPECT_EQ(prompt.last(), "没有任何记录，请点击查询按纽查询记录再选择导出！");
    search.edtQuery->setText("none");
    search.btnQuery->click();
    search.btnExport->trigger();
    EXPECT_EQ(prompt.last(), "没有任何记录，请修改查询条件查询后再选择导出！");

    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(db->exec("insert into City (city) values (?)", {QString("城%1").arg(i)}));
    search.edtQuery->setText("");
    search.btnQuery->click();
    const QString path = db->home().dir() + "/cities.csv";
    prompt.fileNames = {path};
    search.btnExport->trigger();
    EXPECT_EQ(prompt.last(), QString("已导出 300 条记录到 %1").arg(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file begins with the UTF-8 byte order mark and ends each line with CRLF, so splitting on
    // `'\n'` leaves `'\r'` at the end of each piece.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF" + QString("城市").toUtf8() + "\r");
    EXPECT_EQ(lines.size(), 302); // titles, 300 rows, the end of the last line
}

// Return in the query box runs the query only after `setKeyPreview(true)`. The first press leaves
// the model closed; the second opens it with the one matching row and keeps the window open.
TEST_P(ListFormTest, EnterClicksQueryOnlyInAWindowThatAsksForIt) {
    ASSERT_TRUE(db->exec("insert into City (city) values ('常州')"));
    CitySearch search;
    search.show();
    QTest::keyClick(search.edtQuery, Qt::Key_Return);
    EXPECT_FALSE(search.qry()->isOpen());
    search.setKeyPreview(true);
    QTest::keyClick(search.edtQuery, Qt::Key_Return);
    EXPECT_TRUE(search.qry()->isOpen());
    EXPECT_EQ(search.qry()->rowCount(), 1);
    EXPECT_TRUE(search.isVisible());
}

// Instantiates the suite once for each database engine.
PANELPICK_ON_EVERY_ENGINE(ListFormTest);
