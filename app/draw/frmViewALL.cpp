/*
 * Builds the emergency designation window on the shared search form. It hides the add, edit,
 * delete and print actions and adds an evaluation-specialty filter just before the query button.
 * Each chosen expert goes into the project's result through the draw engine's emergencyPick. A
 * search parses the specialty number first and does not run on one that fails to parse, while the
 * picker fills both the number and its text. Each successful add raises a per-window counter,
 * rewrites the status label and emits expertAdded.
 */
#include "frmViewALL.h"

#include "DMsys.h"
#include "DrawEngine.h"
#include "EmergencyQuery.h"
#include "FrmSelect.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlListModel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

TViesAllForm::TViesAllForm(QWidget* parent, const QString& billID)
    : TBaseSearchForm(parent), billID_(billID) {
    setWindowTitle(QStringLiteral("查看所有符合条件专家,选中专家右键添加到抽取结果"));
    setKeyPreview(true);
    setColumns({{"expertID", QStringLiteral("专家编号")},
                {"expertName", QStringLiteral("专家姓名")},
                {"Employer", QStringLiteral("工作单位")},
                {"specialty", QStringLiteral("所属行业")},
                {"specialtyClass", QStringLiteral("专业类别")}});
    // Nothing here is added, changed, deleted or printed in the register.
    for (QAction* a : {btnAdd, btnEdit, btnDelete, btnPrint})
        a->setVisible(false);

    // edttj is the base form's query box under a second name, not a new widget; its text is the
    // search passed to EmergencyQuery::search.
    edttj = edtQuery;
    edttj->setPlaceholderText(QStringLiteral("支持专家名，专家名简拼，单位任意搜索"));
    edttj->setToolTip(edttj->placeholderText());
    btnQuery->setText(QStringLiteral("查找"));

    edtTypeName = new QLineEdit(pnlTop);
    edtTypeName->setMaximumWidth(80);
    edtTypeText = new QLineEdit(pnlTop);
    edtTypeText->setReadOnly(true);
    edtTypeText->setMinimumWidth(200);
    btnTypeName = new QPushButton(QStringLiteral("..."), pnlTop);
    btnTypeName->setAutoDefault(false);
    btnTypeName->setMaximumWidth(32);
    // Each widget goes in at the query button's old position and the index then moves one on, so
    // label, number, text and picker end up in that order just before the button.
    int at = pnlTopLayout->indexOf(btnQuery);
    for (QWidget* w :
         std::initializer_list<QWidget*>{new QLabel(QStringLiteral("评标专业:"), pnlTop),
                                         edtTypeName, edtTypeText, btnTypeName})
        pnlTopLayout->insertWidget(at++, w);
    // A number typed by hand no longer matches the text the picker gave.
    connect(edtTypeName, &QLineEdit::textEdited, edtTypeText, &QLineEdit::clear);

    pmGrid = new QMenu(this);
    actAddToResult = pmGrid->addAction(QStringLiteral("将选中专家添加到评标库"));
    dbgrdh->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped from the viewport to place
    // the menu under the cursor.
    connect(dbgrdh, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { pmGrid->popup(dbgrdh->viewport()->mapToGlobal(at)); });
    connect(actAddToResult, &QAction::triggered, this, &TViesAllForm::actAddToResultClick);
    // The double-click's index is dropped by the slot, which adds the current row; the
    // double-click has just made that row current.
    connect(dbgrdh, &QTableView::doubleClicked, this, &TViesAllForm::actAddToResultClick);

    lblAdded = new QLabel(pnlTop);
    lblAdded->setObjectName("lblAdded");
    // Stretch factor 1 gives the label the spare width at the right of the top panel.
    pnlTopLayout->addWidget(lblAdded, 1);
    // The whole register at first, as the office opens it to pick from.
    btnQueryClick();
    connect(btnTypeName, &QPushButton::clicked, this, &TViesAllForm::btnTypeNameClick);
}

void TViesAllForm::btnQueryClick() {
    std::optional<int> typeName;
    // A number that does not parse stops here with an information prompt and leaves the grid as it
    // was. Otherwise the optional tells the search whether to filter by specialty.
    if (!EmergencyQuery::parseTypeName(edtTypeName->text(), &typeName)) {
        Services::prompt().info(EmergencyQuery::kInvalidTypeName);
        return;
    }
    openQuery(EmergencyQuery::search(edttj->text(), typeName));
}

void TViesAllForm::btnTypeNameClick() {
    TSelectForm::pickInto(this, edtTypeName, edtTypeText);
}

void TViesAllForm::actAddToResultClick() {
    // With no current row (-1), or a row without an expert number, nothing is added and nothing is
    // said.
    const int row = currentRow();
    if (row < 0)
        return;
    const QString expertID = qry()->record(row).value("expertID").toString();
    if (expertID.isEmpty())
        return;
    const DrawEngine::Outcome added = SysDM->drawEngine().emergencyPick(billID_, expertID);
    if (added.status == DrawEngine::Status::Refused) {
        Services::prompt().warning(added.message);
        return;
    }
    // Neither a refusal nor a failure is counted or announced in the label.
    if (added.status == DrawEngine::Status::Failed) {
        Services::prompt().error(added.message);
        return;
    }
    // Counts only this window's successes: three attempts with one refused show 2.
    ++added_;
    // Nothing else in this window changes: say what the double-click did.
    lblAdded->setText(QStringLiteral("已添加 %1（%2），本次共添加 %3 名专家")
                          .arg(expertID, qry()->record(row).value("expertName").toString())
                          .arg(added_));
    emit expertAdded(expertID);
}
