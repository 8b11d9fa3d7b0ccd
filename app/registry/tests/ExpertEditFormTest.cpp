/*
 * Drives the expert editor against a seeded specialty list and checks what its saves write to the
 * expert, specialty and link tables. Each test builds a form in a mode (0 for adding, 1 over a
 * bound row set, 2 on one expert number), acts through its buttons, and reads the stored columns
 * back by name. The scripted prompt supplies the answers to questions and the file dialog paths in
 * order, and it records every message shown. Number allocation, initials, photograph storage and
 * the duplicate rules for specialty links are checked through their stored results.
 */
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "ExpertPhoto.h"
#include "FrmExpertEdit.h"
#include "PhotoBox.h"
#include "RecordEditor.h"
#include "ScriptedPrompt.h"
#include "SpecialtyPick.h"
#include "SqlListModel.h"
#include "TempHome.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using Answer = PromptService::Answer;

class ExpertEditFormTest : public EngineTest {
protected:
    // The single seeded specialty takes number 0001, so a new industry typed in a test is numbered
    // 0002.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db->exec("insert into specialty (specialtyNameNO, specialtyName) values "
                             "('0001', '建筑')"));
    }
    // A new expert in a mode-0 editor with the required boxes filled.
    void fillNew(TExpertEditForm& form, const QString& name = "张三") {
        // Starts a new record; the other required values are set only after the add, which resets
        // the boxes.
        form.btnAddClick();
        type(form.edtExpertName, name);
        type(form.edtMobile, "13800138000");
        // The industry combo is editable, so free text counts as a value even when it is not in
        // the list.
        form.cbbSpecialty->setEditText("建筑");
        form.cbbSpecialtyClass->setCurrentIndex(0);
    }
    // As typed: the box changes and says the user changed it (key events
    // cannot carry Chinese text).
    void type(QLineEdit* box, const QString& text) {
        box->setText(text);
        emit box->textEdited(text);
    }
    QVariant stored(const QString& column, const QString& name = "张三") {
        // The name is bound as a parameter; the column is pasted into the SQL and must be a real
        // column name.
        return db->scalar("select " + column + " from expert where expertName = ?", {name});
    }
    QString writeImage(const QString& name, int w, int h, const char* format) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The file goes in the test's temporary home directory, so each run starts without
        // leftover images.
        const QString path = db->home().dir() + "/" + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    ScriptedPrompt prompt;
};

// Each case fills every required value, clears exactly one, and starts from page 3 so the test can
// see the form jump back to the page holding the empty box.
TEST_P(ExpertEditFormTest, EachMissingRequiredValueStopsTheSaveOnItsPage) {
    struct Case {
        const char* name;
        std::function<void(TExpertEditForm&)> clear;
        const char* message;
        int page;
    };
    const QList<Case> cases{
        {"name", [](TExpertEditForm& f) { f.edtExpertName->clear(); },
         "专家姓名不能为空，请重新输入！", 0},
        {"mobile", [](TExpertEditForm& f) { f.edtMobile->clear(); },
         "专家移动电话不能为空，请重新输入！", 0},
        {"industry", [](TExpertEditForm& f) { f.cbbSpecialty->setEditText(""); },
         "专家所属行业不能为空，请重新输入！", 1},
        {"class", [](TExpertEditForm& f) { f.cbbSpecialtyClass->setCurrentIndex(-1); },
         "专家从事专业类别不能为空，请重新输入！", 1},
    };
    for (const Case& c : cases) {
        TExpertEditForm form(nullptr, 0);
        fillNew(form);
        form.pgcMain->setCurrentIndex(3);
        c.clear(form);
        // Only the save's own prompt is counted; earlier cases left their messages in the list.
        prompt.shown.clear();
        form.btnSave->trigger();
        ASSERT_EQ(prompt.shown.size(), 1) << c.name;
        EXPECT_EQ(prompt.shown[0].text, c.message);
        EXPECT_EQ(prompt.shown[0].title, "保存提示");
        EXPECT_EQ(prompt.shown[0].icon, PromptService::Icon::Error);
        EXPECT_EQ(form.pgcMain->currentIndex(), c.page) << c.name;
        // A failed check leaves the record in Insert, with nothing written.
        EXPECT_EQ(form.state(), RecordState::Insert) << c.name;
        EXPECT_EQ(db->scalar("select count(*) from expert").toInt(), 0) << c.name;
    }
}

TEST_P(ExpertEditFormTest, TheFirstSaveNumbersTheExpertAndDerivesInitialsAndIndustry) {
    // From 0007, 0012 and A15 the next number is 0013: the highest purely numeric number plus one,
    // with A15 ignored.
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName) values ('0007', 'a'), "
                         "('0012', 'b'), ('A15', 'c')"));
    TExpertEditForm form(nullptr, 0);
    // Opened for adding, the editor does not read the whole register.
    EXPECT_EQ(form.qry()->rowCount(), 0);
    fillNew(form, "王小明Li");
    // The padded industry is trimmed and, being new, is added to the specialty table as 0002.
    form.cbbSpecialty->setEditText(" 水利工程 ");
    form.btnSave->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
    EXPECT_EQ(form.state(), RecordState::Browse);
    EXPECT_EQ(stored("expertID", "王小明Li").toString(), "0013");
    // Initials come from each Chinese character, and the Latin letters are kept as typed: 王小明Li
    // gives WXMLi.
    EXPECT_EQ(stored("PY", "王小明Li").toString(), "WXMLi");
    EXPECT_EQ(stored("enabled", "王小明Li").toInt(), 1);
    EXPECT_EQ(db->scalar("select specialtyNameNO from specialty where specialtyName = '水利工程'")
                  .toString(),
              "0002");
    EXPECT_EQ(form.currentNumber(), "0013");

    // Saving again keeps the number and follows a renamed expert.
    form.btnEdit->trigger();
    type(form.edtExpertName, "李四");
    form.btnSave->trigger();
    EXPECT_EQ(stored("expertID", "李四").toString(), "0013");
    EXPECT_EQ(stored("PY", "李四").toString(), "LS");
}

// Each case empties the table, inserts its numbers and asks for the next one directly from the
// data module, without any form.
TEST_P(ExpertEditFormTest, NumbersGoOnPastNineThousandNineHundredNinetyNine) {
    struct Case {
        QStringList existing;
        const char* next;
    };
    const QList<Case> cases{
        {{}, "0001"},
        {{"9998", "9999"}, "10000"},
        {{"9999", "10000", "A10001", "99999X"}, "10001"},
        {{"0042", "123"}, "0043"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db->exec("delete from expert"));
        for (const QString& id : c.existing)
            ASSERT_TRUE(db->exec("insert into expert (expertID) values (?)", {id}));
        EXPECT_EQ(TDataModuleExpert(db->dm().ADOCon()).NextExpertNumber(), c.next)
            << qPrintable(c.existing.join(','));
    }
}

TEST_P(ExpertEditFormTest, YesToTheCloseQuestionRunsTheWholeSave) {
    {
        TExpertEditForm form(nullptr, 0);
        form.show();
        fillNew(form);
        // Yes answers the unsaved-data question that closing asks, which runs the full save with
        // its checks and numbering.
        prompt.answers = {Answer::Yes};
        form.close();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(stored("expertID").toString(), "0001");
    EXPECT_EQ(stored("PY").toString(), "ZS");

    // The close question stores a new photograph with the record.
    {
        // Mode 1 opens over the rows matched by the bound filter and positions on number 0001.
        TExpertEditForm form(nullptr, 1, BoundSql("expertName = ?", {"张三"}), "0001");
        form.show();
        prompt.fileNames = {writeImage("p.png", 40, 50, "PNG")};
        // The scripted file name answers the open-file dialog that the photo button shows.
        form.btnLoadPhoto->click();
        prompt.answers = {Answer::Yes};
        form.close();
    }
    // The stored bytes must decode to the chosen 40 by 50 image, and the file name is stored
    // beside them.
    EXPECT_EQ(ExpertPhoto::decode(stored("PIC").toByteArray()).size(), QSize(40, 50));
    EXPECT_EQ(stored("PicName").toString(), "p.png");

    // A check that fails keeps the window open with what was typed.
    TExpertEditForm form(nullptr, 0);
    form.show();
    // An empty name fails the first required check, so the Yes answer cannot complete the save.
    fillNew(form, "");
    prompt.answers = {Answer::Yes};
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompt.last(), "专家姓名不能为空，请重新输入！");
    EXPECT_EQ(form.edtMobile->text(), "13800138000");
    // Answering No to the second close question lets the window close without saving.
    prompt.answers = {Answer::No};
    form.close();
}

TEST_P(ExpertEditFormTest, SavingKeepsStoredValuesTheDropDownsDoNotOffer) {
    // xl, sex and title hold values the drop-downs may not list; a save with no changes must write
    // them back unchanged.
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Mobile, specialty, "
                         "specialtyClass, xl, sex, title) values ('0001', '张三', '1', '建筑', "
                         "'技术类', '博士', '', '教授级高工')"));
    TExpertEditForm form(nullptr, 2, {}, "0001");
    EXPECT_EQ(form.cbbXL->currentText(), "博士");
    form.btnEdit->trigger();
    form.btnSave->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
    EXPECT_EQ(stored("xl").toString(), "博士");
    EXPECT_EQ(stored("sex").toString(), "");
    EXPECT_EQ(stored("title").toString(), "教授级高工");
}

TEST_P(ExpertEditFormTest, LinkButtonsNeedASavedExpert) {
    TExpertEditForm form(nullptr, 0);
    fillNew(form);
    // Each of the three link buttons is refused on its own while the expert has no stored number.
    for (QPushButton* b : {form.btnAddLink, form.btnEditLink, form.btnDeleteLink}) {
        prompt.shown.clear();
        b->click();
        ASSERT_EQ(prompt.shown.size(), 1);
        EXPECT_EQ(prompt.last(), "请先保存专家数据然后再添加评标专业");
    }
}

TEST_P(ExpertEditFormTest, LinksAreAddedChangedAndDeletedWithoutDuplicates) {
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Mobile) values "
                         "('0001', '甲', '1')"));
    // Specialty 1 is a parent and 2 and 3 are its children; a link's displayed path joins parent
    // and child names with a slash.
    ASSERT_TRUE(db->exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                         "(1, null, '工程'), (2, 1, '土建'), (3, 1, '安装')"));
    TExpertEditForm form(nullptr, 2, {}, "0001");
    auto linked = [&] {
        QStringList paths;
        for (int r = 0; r < form.links()->rowCount(); ++r)
            paths << form.links()->index(r, 0).data().toString();
        // Sorted so the comparison does not depend on the order the model returns.
        paths.sort();
        return paths;
    };
    chooseSpecialtyIn([&] { form.btnAddLink->click(); }, 2);
    chooseSpecialtyIn([&] { form.btnAddLink->click(); }, 3);
    EXPECT_EQ(linked(), (QStringList{"工程/土建", "工程/安装"}));
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));

    // A second link to specialty 2 is refused and the two links stay.
    chooseSpecialtyIn([&] { form.btnAddLink->click(); }, 2);
    EXPECT_EQ(prompt.last(), "已经存在相同的评标专业");

    // Changing a link to a specialty the expert has is refused the same way.
    prompt.shown.clear();
    form.dbgrdhLinks->selectRow(0);
    // Column 1 of a link row holds the specialty id; the other of 2 and 3 is chosen so the edit
    // collides with the expert's second link.
    const int other = form.links()->index(0, 1).data().toInt() == 2 ? 3 : 2;
    chooseSpecialtyIn([&] { form.btnEditLink->click(); }, other);
    EXPECT_EQ(prompt.last(), "已经存在相同的评标专业");
    EXPECT_EQ(db->scalar("select count(*) from expertSpecialtyType").toInt(), 2);

    form.dbgrdhLinks->selectRow(0);
    // Specialty 1 is not yet linked, so this edit is accepted and changes the selected row.
    chooseSpecialtyIn([&] { form.btnEditLink->click(); }, 1);
    EXPECT_EQ(db->scalar("select count(*) from expertSpecialtyType where tid = 1").toInt(), 1);

    // Each click removes one of the two links.
    form.btnDeleteLink->click();
    form.btnDeleteLink->click();
    EXPECT_EQ(db->scalar("select count(*) from expertSpecialtyType").toInt(), 0);
    EXPECT_TRUE(linked().isEmpty());
}

TEST_P(ExpertEditFormTest, ModeTwoShowsTheExpertItsLinksAndItsProjects) {
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Mobile) values "
                         "('0001', '甲', '1'), ('0002', '乙', '2')"));
    ASSERT_TRUE(db->exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                         "(1, null, '工程'), (2, 1, '土建')"));
    // Only 0002 has a link and a project, so loading 0001's data instead would show empty lists.
    ASSERT_TRUE(db->exec("insert into expertSpecialtyType (eid, tid) values ('0002', 2)"));
    ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName) values ('P1', '道路')"));
    ASSERT_TRUE(db->exec("insert into ProjectList (BillID, expertID) values ('P1', '0002')"));
    TExpertEditForm form(nullptr, 2, {}, "0002");
    EXPECT_EQ(form.edtExpertName->text(), "乙");
    ASSERT_EQ(form.links()->rowCount(), 1);
    EXPECT_EQ(form.links()->index(0, 0).data().toString(), "工程/土建");
    ASSERT_EQ(form.projects()->rowCount(), 1);
    EXPECT_EQ(form.projects()->index(0, 1).data().toString(), "道路");
    // Column 1 of the projects model is the project name; the header checks column 0.
    EXPECT_EQ(form.projects()->headerData(0, Qt::Horizontal).toString(), "项目编号");
}

TEST_P(ExpertEditFormTest, APhotographIsStoredAsChosenOrScaledDownAndBadFilesChangeNothing) {
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Mobile, specialty, "
                         "specialtyClass, PicName) values ('0001', '张三', '1', '建筑', '技术类', "
                         "'old.jpg')"));
    const QString small = writeImage("small.jpg", 120, 160, "JPEG");
    const QString large = writeImage("large.png", 3000, 2000, "PNG");
    // A file with text in it and a .jpg name, to show that the content, not the name, is checked.
    const QString broken = db->home().dir() + "/broken.jpg";
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    TExpertEditForm form(nullptr, 2, {}, "0001");

    prompt.fileNames = {broken};
    form.btnLoadPhoto->click();
    // The refused file leaves the record in Browse and the photo box empty.
    EXPECT_EQ(prompt.last(), "照片文件不是 JPEG 或 PNG 图片，请选择其它文件。");
    EXPECT_EQ(form.state(), RecordState::Browse);
    EXPECT_TRUE(form.imgPhoto->imageBytes().isEmpty());

    prompt.fileNames = {small};
    form.btnLoadPhoto->click();
    form.btnSave->trigger();
    QFile smallFile(small);
    ASSERT_TRUE(smallFile.open(QIODevice::ReadOnly));
    // A small JPEG is stored byte for byte as read from the file.
    EXPECT_EQ(stored("PIC").toByteArray(), smallFile.readAll());
    EXPECT_EQ(stored("PicName").toString(), "small.jpg");

    // Saved again without a new photograph: the name stays.
    form.btnEdit->trigger();
    // A save without a new photo keeps the earlier file name.
    form.btnSave->trigger();
    EXPECT_EQ(stored("PicName").toString(), "small.jpg");

    prompt.fileNames = {large};
    form.btnLoadPhoto->click();
    // A 3000 by 2000 image is scaled to width 1024 and height 2000 × 1024 / 3000 ≈ 682.7, and it
    // is stored as JPEG.
    form.btnSave->trigger();
    // A photograph loaded and then cancelled is not stored.
    prompt.fileNames = {small};
    form.btnLoadPhoto->click();
    // Cancel drops the photo loaded after the last save, so the scaled image stays stored.
    form.btnCancel->trigger();
    const QImage back = ExpertPhoto::decode(stored("PIC").toByteArray());
    EXPECT_EQ(back.width(), 1024);
    EXPECT_NEAR(back.height(), 683, 1);
    // FF D8 are the first two bytes of every JPEG file.
    EXPECT_TRUE(stored("PIC").toByteArray().startsWith("\xFF\xD8")); // JPEG
}

// TEST_P cases run only once the suite is instantiated; this macro is the suite's only
// instantiation.
PANELPICK_ON_EVERY_ENGINE(ExpertEditFormTest);
