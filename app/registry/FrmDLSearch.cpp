/*
 * Builds the agency search window: a grid of name, contact and telephone, the inherited query box,
 * and one radio button per project category after an "all" choice. The constructor and every radio
 * click run btnQueryClick, which hands the query text and the checked category to
 * AgencyQuery::search. Adding an agency or double-clicking a row opens a modal TDLForm, and the
 * list is reopened after that form closes so any change shows in the grid.
 */
#include "FrmDLSearch.h"

#include "AgencyQuery.h"
#include "BoundTableModel.h"
#include "FrmDL.h"
#include "SqlListModel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TDLSearchForm::TDLSearchForm(QWidget* parent) : TBaseSearchForm(parent) {
    setWindowTitle(QStringLiteral("代理机构查询"));
    setKeyPreview(true);
    setColumns({{"DLName", QStringLiteral("单位名称")},
                {"DLlxr", QStringLiteral("联系人")},
                {"DLtel", QStringLiteral("联系电话")}});

    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 2, 10, 6);
    categoryGroup_ = new QButtonGroup(this);
    QStringList choices{AgencyQuery::allCategories()};
    choices += AgencyQuery::categories();
    for (const QString& choice : choices) {
        auto* rb = new QRadioButton(choice, row);
        categoryGroup_->addButton(rb);
        rbCategories << rb;
        rowLayout->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, &TDLSearchForm::btnQueryClick);
    }
    rowLayout->addStretch(1);
    // The first button is the "all" choice, so the opening query covers every category.
    rbCategories.first()->setChecked(true);
    // Placed directly under the top panel, above the grid.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(pnlTop) + 1, row);

    connect(dbgrdh, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openAgency(index.row()); });
    // The office opens the list to see its agencies: all of them at first.
    btnQueryClick();
}

QString TDLSearchForm::category() const {
    auto* checked = categoryGroup_->checkedButton();
    // With no button checked the search falls back to all categories.
    return checked ? checked->text() : AgencyQuery::allCategories();
}

void TDLSearchForm::btnQueryClick() {
    openQuery(AgencyQuery::search(edtQuery->text(), category()));
}

void TDLSearchForm::btnAddClick() {
    {
        TDLForm form(this);
        form.exec();
    }
    qry()->reopen();
}

void TDLSearchForm::openAgency(int row) {
    // A double-click on no valid row gives -1; there is nothing to open.
    if (row < 0)
        return;
    // The same agencies in the same order as the grid, as an editable set.
    auto* found = editableRows("DL", AgencyQuery::condition(edtQuery->text(), category()));
    {
        TDLForm form(this, found, row);
        form.exec();
    }
    qry()->reopen();
}
