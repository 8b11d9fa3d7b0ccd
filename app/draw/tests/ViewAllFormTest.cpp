/*
 * Tests for TViesAllForm, which lists every registered expert matching a search for a project and
 * lets the user add one to the draw result outside the draw's rules. SetUp gives 0001 a disabled,
 * avoided expert whose employer contains _ and %, 0002 specialty 3, and 0003 no specialty, plus a
 * specialty tree: 工程 (1) with children 土建 (2) and 安装 (3). Helpers read the form's query model,
 * select a row, and emit the grid's double-click on the current index. Each add is checked in the
 * result table and the expertAdded signal, and DrawAudit verifies the result afterwards.
 */
#include "DrawAudit.h"
#include "DrawEngine.h"
#include "DrawTest.h"
#include "FrmSelect.h"
#include "ModalProbe.h"
#include "SqlListModel.h"
#include "frmViewALL.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTableView>

namespace {
const QString kBill = QStringLiteral("PRJ00000001");
const QDateTime kEvaluation(QDate(2026, 5, 10), QTime(10, 0));
} // namespace

class ViewAllForm : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->project(kBill, kEvaluation);
        // Outside the draw's rules: disabled, avoided.
        s->expert({.id = "0001",
                   .cls = "造价类",
                   .employer = "百分_之%院",
                   .enabled = false,
                   .specialties = {2}});
        s->expert({.id = "0002", .cls = "经济类", .employer = "百分之院", .specialties = {3}});
        s->expert({.id = "0003", .cls = "经济类", .employer = "另一院"});
        s->avoidExpert(kBill, "0001");
        ASSERT_TRUE(s->db().exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                                 "(1, null, '工程'), (2, 1, '土建'), (3, 1, '安装')"));
    }
    // Sorted, so the grid's row order does not affect the comparisons.
    QStringList found(TViesAllForm& form) {
        QStringList ids;
        for (int r = 0; r < form.qry()->rowCount(); ++r)
            ids << form.qry()->record(r).value("expertID").toString();
        ids.sort();
        return ids;
    }
    // The row of the expert, made the grid's current one.
    void choose(TViesAllForm& form, const QString& expertID) {
        // findRow gives a negative row when the expert is not listed, which fails the test.
        const int row = form.qry()->findRow("expertID", expertID);
        ASSERT_GE(row, 0) << expertID.toStdString();
        form.selectRow(row);
    }
    void doubleClick(TViesAllForm& form) {
        // Emits the signal directly, so no mouse event or shown window is needed.
        emit form.dbgrdh->doubleClicked(form.dbgrdh->currentIndex());
    }
};

TEST_P(ViewAllForm, SearchesTheWholeRegisterLiterallyAndWithinASpecialty) {
    TViesAllForm form(nullptr, kBill);
    EXPECT_EQ(form.windowTitle(), "查看所有符合条件专家,选中专家右键添加到抽取结果");
    EXPECT_EQ(form.btnQuery->text(), "查找");
    EXPECT_EQ(form.edttj->placeholderText(), "支持专家名，专家名简拼，单位任意搜索");
    EXPECT_TRUE(form.edtTypeText->isReadOnly());
    // "_之%" finds only 0001, so _ and % are matched as plain characters; as LIKE wildcards they
    // would match "百分之院" too. 0001 is found even though it is disabled and avoided.
    form.edttj->setText("_之%");
    form.btnQuery->click();
    EXPECT_EQ(found(form), QStringList{"0001"});
    QStringList titles;
    for (const GridColumn& c : form.visibleColumns())
        titles << c.title;
    EXPECT_EQ(titles, QStringList({"专家编号", "专家姓名", "工作单位", "所属行业", "专业类别"}));

    form.edttj->setText("院");
    form.btnQuery->click();
    EXPECT_EQ(found(form), QStringList({"0001", "0002", "0003"}));
    // The callback runs inside the picker, choosing specialty 3 and confirming, which fills the
    // number box with 3 and the text box with the path "工程/安装".
    const QString caption = ModalProbe::captionOpenedBy([&] { form.btnTypeName->click(); },
                                                        [](QWidget* w) {
                                                            auto* picker =
                                                                qobject_cast<TSelectForm*>(w);
                                                            ASSERT_NE(picker, nullptr);
                                                            ASSERT_TRUE(picker->setCurrentKey(3));
                                                            picker->btnSelectClick();
                                                        });
    EXPECT_EQ(caption, "参评专业选择");
    EXPECT_EQ(form.edtTypeName->text(), "3");
    EXPECT_EQ(form.edtTypeText->text(), "工程/安装");
    form.btnQuery->click();
    EXPECT_EQ(found(form), QStringList{"0002"});

    // A specialty number that is not a plain number is refused with a message, and the grid keeps
    // the last result.
    form.edtTypeName->setText("3 or 1=1");
    form.btnQuery->click();
    EXPECT_EQ(services.prompt.last(), "评标专业编号应为数字，请通过“...”选择评标专业");
    EXPECT_EQ(found(form), QStringList{"0002"}) << "the last result stays";
}

TEST_P(ViewAllForm, AddsTheChosenExpertOutsideTheRulesOnceOnly) {
    // 0003 shares 0001's mobile number.
    ASSERT_TRUE(s->db().exec("update expert set Mobile = ? where expertID = ?",
                             {DrawScenario::mobileOf("0001"), "0003"}));
    TViesAllForm form(nullptr, kBill);
    QSignalSpy added(&form, &TViesAllForm::expertAdded);
    // Nothing chosen: nothing happens.
    form.actAddToResult->trigger();
    form.btnQuery->click();
    ASSERT_EQ(found(form).size(), 3);

    // A double click and the context action both add the chosen expert.
    choose(form, "0001");
    doubleClick(form);
    choose(form, "0002");
    form.actAddToResult->trigger();
    EXPECT_TRUE(services.prompt.shown.isEmpty()) << qPrintable(services.prompt.texts().join('\n'));
    EXPECT_EQ(s->resultIDs(kBill), QStringList({"0001", "0002"}));
    // Each added row takes its specialty class from the expert and the fixed ICNO mark "应急指定抽取".
    EXPECT_EQ(s->resultColumn(kBill, "specialtyClass"), QStringList({"造价类", "经济类"}));
    EXPECT_EQ(s->resultColumn(kBill, "ICNO"), QStringList({"应急指定抽取", "应急指定抽取"}));
    ASSERT_EQ(added.size(), 2);
    // The signal carries the added expert's ID as its first argument.
    EXPECT_EQ(added[1][0].toString(), "0002");

    // A second add of 0002 is refused.
    choose(form, "0002");
    doubleClick(form);
    EXPECT_EQ(services.prompt.last(), "该专家已在抽取结果中，不能重复添加");
    // 0003 is refused because its mobile number is already in the result, and no row or signal is
    // added.
    choose(form, "0003");
    form.actAddToResult->trigger();
    EXPECT_EQ(services.prompt.last(),
              DrawEngine::kMobileInResult.arg(DrawScenario::mobileOf("0001")));
    EXPECT_EQ(s->resultIDs(kBill).size(), 2);
    EXPECT_EQ(added.size(), 2);
    // The audit must accept a result made of exactly these two manual picks.
    const auto report = DrawAudit::verify(dm().context(), kBill);
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
    EXPECT_EQ(report.picks, 2);
}

PANELPICK_ON_EVERY_ENGINE(ViewAllForm);
