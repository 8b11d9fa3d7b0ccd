/*
 * Checks the expert card print path against a database seeded with two experts. The edit form's
 * print action must open one preview of the current expert's card without printing it, an unsaved
 * expert must get a prompt and no preview, and a failing query must make the print window report
 * an error. The probe's inspect hook appends number plus name for each card report it sees, so
 * tests compare that list instead of reading the preview.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "ExpertCardReport.h"
#include "FrmExpertEdit.h"
#include "FrmPrint.h"
#include "ReportProbe.h"
#include "ScriptedPrompt.h"

#include <QAction>
#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class ExpertCardPrintTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skipped engine or a failed base setup leaves no usable database, so seeding must stop
        // here.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Mobile) values "
                             "('0001', '张三', '13900000001'), ('0002', '李四', '13900000002')"));
        probe.inspect = [this](ReportPreview& window) {
            // Previews of other report types are ignored, so only card reports reach the printed
            // list.
            if (auto* card = dynamic_cast<const ExpertCardReport*>(window.report()))
                printed << card->data().expertID + card->data().expertName;
        };
    }
    ScriptedPrompt prompt;
    ReportProbe probe;
    QStringList printed;
};

TEST_P(ExpertCardPrintTest, PrintPreviewsTheCurrentExpertsCard) {
    TExpertEditForm form(nullptr, 2, {}, "0002");
    form.btnPrint->trigger();
    ASSERT_EQ(probe.runs.size(), 1);
    EXPECT_EQ(probe.runs[0].caption, "专家打印");
    EXPECT_FALSE(probe.runs[0].printed);
    EXPECT_EQ(printed, QStringList{"0002李四"});
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(ExpertCardPrintTest, AnExpertNotYetSavedHasNoCard) {
    TExpertEditForm form(nullptr, 0);
    form.btnAddClick();
    form.edtExpertName->setText("王五");
    form.btnPrintClick();
    EXPECT_EQ(prompt.last(), "请先保存专家数据然后再打印");
    EXPECT_TRUE(probe.runs.isEmpty());
}

TEST_P(ExpertCardPrintTest, ADatabaseFailureShowsTheReasonAndNoCard) {
    // Renaming the table makes the card query fail while the connection stays open.
    ASSERT_TRUE(QSqlQuery(db->dm().ADOCon()).exec("alter table expert rename to expert_gone"));
    // run returns false when the card cannot be built, and shows exactly one error prompt.
    EXPECT_FALSE(TPrintFrm(nullptr).run("0001"));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0].icon, PromptService::Icon::Error);
    EXPECT_FALSE(prompt.last().isEmpty());
    EXPECT_TRUE(probe.runs.isEmpty());
}

PANELPICK_ON_EVERY_ENGINE(ExpertCardPrintTest);

} // namespace
