/*
 * A project search window built on the base search form. Each edit of the query text runs the
 * search again, and the grid's archived column is drawn as a check box. Opening a row gives the
 * project editor an editable row set filtered by the same search text. Adding runs the project
 * wizard while this window is hidden, and deleting asks first. After each of these the list is
 * reopened and the selection stays near its old row.
 */
#include "FrmProjectSearch.h"

#include "BoundTableModel.h"
#include "CheckBoxColumn.h"
#include "DMsys.h"
#include "FrmProjectBill.h"
#include "FrmProjectTouch.h"
#include "ProjectQuery.h"
#include "ProjectStore.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlListModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

TprojectSearchForm::TprojectSearchForm(QWidget* parent) : TBaseSearchForm(parent) {
    setWindowTitle(QStringLiteral("项目查询"));
    setKeyPreview(true);
    btnPrint->setVisible(false);
    setColumns({{"billid", QStringLiteral("项目编号")},
                {"projectName", QStringLiteral("项目名称")},
                {"ProjcetUnit", QStringLiteral("项目单位")},
                {"IsSave", QStringLiteral("是否归档")}});
    // The archived flag as a check box rather than a number.
    archivedColumn_ = new CheckBoxColumn(this);
    lblHint = new QLabel(ProjectQuery::hint(), this);
    lblHint->setContentsMargins(10, 2, 10, 6);
    // The hint goes directly below the top panel in the body layout.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(pnlTop) + 1, lblHint);

    // Every change of the text searches again; nothing is listed before.
    connect(edtQuery, &QLineEdit::textChanged, this, [this] { btnQueryClick(); });
    connect(dbgrdh, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openProject(index.row()); });
}

void TprojectSearchForm::btnQueryClick() {
    searched_ = edtQuery->text();
    if (openQuery(ProjectQuery::search(searched_)))
        dbgrdh->setItemDelegateForColumn(qry()->record().indexOf("IsSave"), archivedColumn_);
}

QString TprojectSearchForm::currentBillID() const {
    const int row = currentRow();
    if (!qry()->isOpen() || row < 0)
        return {};
    return qry()->record(row).value("BillID").toString();
}

void TprojectSearchForm::btnAddClick() {
    hide();
    {
        TFormProjectTouch wizard(this);
        wizard.exec();
    }
    show();
    // The list is reopened only when a search has already run, so closing the wizard never lists
    // projects on its own.
    if (qry()->isOpen())
        qry()->reopen();
}

void TprojectSearchForm::btnEditClick() {
    openProject(currentRow());
}

void TprojectSearchForm::openProject(int row) {
    if (!qry()->isOpen() || row < 0)
        return;
    const QString bill = qry()->record(row).value("BillID").toString();
    if (bill.isEmpty())
        return;
    BoundTableModel* found =
        editableRows("project", ProjectQuery::condition(searched_), QStringLiteral("BillID"));
    // The grid's row, found again by its number in the editor's set.
    const int at = found->findRow("BillID", bill);
    {
        // When the bill is not found in the editor's set, the grid's own row number is used
        // instead.
        TProjectBillForm editor(this, found, at >= 0 ? at : row);
        editor.exec();
    }
    qry()->reopen();
    // This keeps the selection near its old place. For example, with row 4 open and 3 rows left
    // afterwards, row 2 is selected.
    selectRow(std::min(row, qry()->rowCount() - 1));
}

void TprojectSearchForm::btnDeleteClick() {
    const QString bill = currentBillID();
    if (bill.isEmpty())
        return;
    if (Services::prompt().question(QStringLiteral("确定要删除此项目吗？"),
                                    QStringLiteral("删除提示"), false,
                                    false) != PromptService::Answer::Yes)
        return;
    // The row is taken before the delete so that the selection can be put back near it.
    const int row = currentRow();
    QString error;
    if (!ProjectStore(SysDM->ADOCon()).deleteProject(bill, &error))
        Services::prompt().error(QStringLiteral("删除失败：") + error);
    // The list is reopened whether or not the delete succeeded.
    qry()->reopen();
    selectRow(std::min(row, qry()->rowCount() - 1));
}
