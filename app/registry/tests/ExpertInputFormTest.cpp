/*
 * Tests the expert import window, which opens a workbook, lists its sheets, shows the chosen sheet
 * and writes its rows to the expert tables. Each test writes a workbook, picks it through a
 * scripted file dialog, chooses a sheet by emitting the combo's activated signal, and presses
 * import. The results are read from the expert and link tables, from the memo box and from the
 * final prompt. The subclassed prompt also records the filter the dialog offered, so the accepted
 * file types can be checked.
 */
#include "DMsys.h"
#include "ExpertImport.h"
#include "FrmExpertInput.h"
#include "ImportTest.h"
#include "OpenpyxlBook.h"
#include "ScriptedPrompt.h"
#include "SheetTableModel.h"
#include "TempHome.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Twelve headings in sheet order; in expert(), index 8 is the mobile number and index 11 is the
// specialties.
const QVariantList kHeadings{"专家姓名", "工作单位", "性别",       "职称",
                             "职务",     "城市",     "身份证号码", "固定电话",
                             "移动电话", "专家类别", "专家行业",   "专家专业"};

// A row of the sheet: name, mobile, specialties; the other cells filled alike.
QVariantList expert(const QVariant& name, const QVariant& mobile, const QString& specialties = {}) {
    // The leading N on the telephone, the space before the class and the space after the industry
    // show how the import cleans cells.
    return {
        name,        "甲单位", "男",      "高级工程师", "总工",     "南京", "320102198001011234",
        "N025-8888", mobile,   " 技术类", "建筑工程 ",  specialties};
}

// Remembers the filter the file dialog offered.
class FilePrompt : public ScriptedPrompt {
public:
    QString openFileName(const QString& caption, const QString& filter) override {
        filters << filter;
        return ScriptedPrompt::openFileName(caption, filter);
    }
    QStringList filters;
};

} // namespace

class ExpertInputFormTest : public ImportTest {
protected:
    // ImportTest is given true here.
    ExpertInputFormTest() : ImportTest(true) {}
    // Writes the sheets to a workbook and opens it in the window.
    void open(TFormExpertInput& form, const QList<OpenpyxlBook::Sheet>& sheets) {
        const QString path = db->home().path("专家.xlsx");
        QString error;
        ASSERT_TRUE(OpenpyxlBook::write(path, sheets, &error)) << error.toStdString();
        // The path is queued before the click, so the browse button's dialog returns it.
        prompt.fileNames << path;
        form.btnBrowse->click();
        EXPECT_EQ(form.edtFile->text(), path);
    }
    void choose(TFormExpertInput& form, int index) {
        form.cbbSheet->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is sent by hand.
        emit form.cbbSheet->activated(index);
    }
    FilePrompt prompt;
};

TEST_P(ExpertInputFormTest, TheFileOffersItsSheetsAndNothingIsOpenUntilOneIsChosen) {
    TFormExpertInput form;
    EXPECT_EQ(form.windowTitle(), "导入专家");
    EXPECT_EQ(form.pnlTitle->text(), "导入专家");
    EXPECT_TRUE(form.edtFile->isReadOnly());
    EXPECT_TRUE(form.pbImport->isHidden());

    // Cancelling the dialog leaves everything as it was.
    form.btnBrowse->click();
    EXPECT_TRUE(form.edtFile->text().isEmpty());

    open(form, {{"名单", {kHeadings, expert("张三", "N1380")}}, {"空表", {kHeadings}}});
    // Two filters were recorded: one for the cancelled browse and one for this one.
    ASSERT_EQ(prompt.filters.size(), 2);
    const QString filter = prompt.filters.last();
    // The patterns are the text inside the first parentheses, split on spaces.
    const QStringList patterns =
        filter.section('(', 1).section(')', 0, 0).split(' ', Qt::SkipEmptyParts);
    EXPECT_TRUE(patterns.contains("*.xls") && patterns.contains("*.xlsx")) << filter.toStdString();
    ASSERT_EQ(form.cbbSheet->count(), 2);
    EXPECT_EQ(form.cbbSheet->itemText(0), "名单");
    EXPECT_EQ(form.cbbSheet->itemText(1), "空表");
    // No sheet is current until one is chosen, so import refuses with kNoSheet.
    EXPECT_EQ(form.cbbSheet->currentIndex(), -1);

    form.btnImport->click();
    EXPECT_EQ(prompt.last(), TFormExpertInput::kNoSheet);
    EXPECT_EQ(prompt.shown.last().title, "提示");

    // A sheet with headings only has no data rows and is refused with kNoRows.
    choose(form, 1);
    form.btnImport->click();
    EXPECT_EQ(prompt.last(), TFormExpertInput::kNoRows);

    choose(form, 0);
    ASSERT_EQ(form.sheet()->rowCount(), 1);
    EXPECT_EQ(form.sheet()->headerData(0, Qt::Horizontal).toString(), "专家姓名");
    EXPECT_EQ(form.sheet()->index(0, 8).data().toString(), "N1380");
    // Choosing a sheet only loads it into the view; nothing is written before import.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM expert").toInt(), 0);
}

TEST_P(ExpertInputFormTest, AFileThatIsNoWorkbookIsRefusedWithItsReason) {
    TFormExpertInput form;
    const QString path = db->home().path("专家.xls");
    // Comma-separated text with an .xls name cannot be read as a workbook; an error prompt is
    // shown and no sheet is listed.
    db->home().write("专家.xls", "姓名,电话\n");
    prompt.fileNames << path;
    form.btnBrowse->click();
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_EQ(prompt.shown.last().icon, PromptService::Icon::Error);
    EXPECT_FALSE(prompt.last().isEmpty());
    EXPECT_EQ(form.cbbSheet->count(), 0);
    form.btnImport->click();
    EXPECT_EQ(prompt.last(), TFormExpertInput::kNoSheet);
}

TEST_P(ExpertInputFormTest, ImportWritesTheRowsAsTypedAndSaysHowFarItWent) {
    TFormExpertInput form;
    open(form, {{"名单",
                 {kHeadings, expert("张三", qint64(13800138000), "工程/土建；货物"),
                  expert(QVariant(), "N1390"), expert("李四", "N1380N"),
                  expert("王五", QDate(2024, 1, 1))}}});
    choose(form, 0);
    form.btnImport->click();

    // Numbers are given in order to the three rows imported, starting from 0001 on an empty table.
    EXPECT_EQ(experts(), QStringList({"0001 张三", "0002 李四", "0003 王五"}));
    EXPECT_EQ(db->scalar("SELECT Mobile FROM expert WHERE expertID = '0001'").toString(),
              "13800138000");
    EXPECT_EQ(db->scalar("SELECT Mobile FROM expert WHERE expertID = '0002'").toString(), "1380");
    EXPECT_EQ(db->scalar("SELECT TEL FROM expert WHERE expertID = '0002'").toString(), "025-8888");
    EXPECT_EQ(db->scalar("SELECT specialtyClass FROM expert WHERE expertID = '0002'").toString(),
              "技术类");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM expertSpecialtyType WHERE eid = '0001'").toInt(),
              3); // 工程/土建, its ancestor 工程, and 货物

    const QStringList memo = form.mmoMemo->toPlainText().split('\n');
    ASSERT_EQ(memo.size(), 2) << form.mmoMemo->toPlainText().toStdString();
    EXPECT_EQ(memo[0], "王五" + ExpertImport::kMobileProblem);
    // The last memo line reports that three experts were imported.
    EXPECT_TRUE(memo[1].contains("导入专家3名")) << memo[1].toStdString();
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_TRUE(prompt.last().startsWith(ExpertImport::kDone + "\n"))
        << prompt.last().toStdString();
    // The prompt counts all four data rows of the sheet, including the skipped one.
    EXPECT_TRUE(prompt.last().contains("共4行")) << prompt.last().toStdString();
    EXPECT_EQ(prompt.shown.last().title, "提示");
    // After the run the progress bar is hidden again and import can be pressed again.
    EXPECT_TRUE(form.pbImport->isHidden());
    EXPECT_TRUE(form.btnImport->isEnabled());
}

TEST_P(ExpertInputFormTest, CancelStopsBetweenRowsAndKeepsTheRowsDone) {
    QList<QVariantList> sheet{kHeadings};
    for (const char* name : {"甲", "乙", "丙", "丁", "戊"})
        sheet << expert(QString::fromUtf8(name), "N1380");
    TFormExpertInput form;
    // A zero interval makes every row report progress, so the handler sees values 1, 2 and so on.
    form.setProgressIntervalMs(0);
    open(form, {{"名单", sheet}});
    choose(form, 0);
    QObject::connect(form.pbImport, &QProgressBar::valueChanged, &form, [&form](int value) {
        // While the import runs, the bar is shown, import is disabled, and the maximum equals the
        // five data rows.
        EXPECT_TRUE(form.isImporting());
        EXPECT_FALSE(form.pbImport->isHidden());
        EXPECT_FALSE(form.btnImport->isEnabled());
        EXPECT_EQ(form.pbImport->maximum(), 5);
        // Cancel is pressed once two rows are done; the rows written so far stay and the run stops
        // before the third.
        if (value == 2)
            form.btnCancel->click();
    });
    form.btnImport->click();

    EXPECT_EQ(experts(), QStringList({"0001 甲", "0002 乙"}));
    EXPECT_TRUE(prompt.last().startsWith(ExpertImport::kDone)) << prompt.last().toStdString();
    EXPECT_TRUE(prompt.last().contains("导入已取消")) << prompt.last().toStdString();
    EXPECT_TRUE(form.mmoMemo->toPlainText().contains("已处理2行"))
        << form.mmoMemo->toPlainText().toStdString();
    EXPECT_FALSE(form.isImporting());
}

PANELPICK_ON_EVERY_ENGINE(ExpertInputFormTest);
