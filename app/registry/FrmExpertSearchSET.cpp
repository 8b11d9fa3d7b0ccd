/*
 * The designation window marks which experts are drawn first. It searches by text, industry and
 * specialty, and shows the ischeck column as check boxes. Each tick or untick is stored at once
 * through ExpertDesignation, and the result is then read again. The export button is renamed 初始化:
 * it exports the list, closes the grid and clears every designation.
 */
#include "FrmExpertSearchSET.h"

#include "CheckBoxColumn.h"
#include "ComboFill.h"
#include "DMExpert.h"
#include "DMsys.h"
#include "ExpertDesignation.h"
#include "ExpertQuery.h"
#include "PromptService.h"
#include "Services.h"
#include "SpecialtyKeyBox.h"
#include "SqlListModel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>

TexpertSearchSETForm::TexpertSearchSETForm(QWidget* parent) : TBaseSearchForm(parent) {
    setWindowTitle(QStringLiteral("专家查询条件设定"));
    setColumns(gridColumnsOf(ExpertQuery::designationColumns()));
    // Nothing is added, changed, deleted or printed here.
    for (QAction* a : {btnAdd, btnEdit, btnDelete, btnPrint})
        a->setVisible(false);
    btnExport->setText(QStringLiteral("初始化"));
    // The base export is disconnected so the button runs only btnInitClick, which calls the export
    // itself first.
    disconnect(btnExport, &QAction::triggered, this, &TBaseSearchForm::btnExportClick);
    connect(btnExport, &QAction::triggered, this, &TexpertSearchSETForm::btnInitClick);

    edtQuery->setPlaceholderText(ExpertQuery::hint());
    edtQuery->setToolTip(ExpertQuery::hint());
    cbbIndustry = new QComboBox(pnlTop);
    cbbIndustry->setMinimumWidth(140);
    cbbIndustry->addItem(QString());
    FillComboFromSql(TDataModuleExpert::industriesQuery(), cbbIndustry, false);
    specialty = new SpecialtyKeyBox(QStringLiteral("参评专业"), pnlTop);
    // The label, the industry box and the specialty box are inserted in that order just before the
    // query button.
    int at = pnlTopLayout->indexOf(btnQuery);
    pnlTopLayout->insertWidget(at++, new QLabel(QStringLiteral("所属行业："), pnlTop));
    pnlTopLayout->insertWidget(at++, cbbIndustry);
    pnlTopLayout->insertWidget(at++, specialty);

    // The column calls setDesignated with the cell and its new state whenever a box is toggled.
    conditionColumn_ = new CheckBoxColumn(
        this, [this](const QModelIndex& index, bool checked) { setDesignated(index, checked); });
    connect(edtQuery, &QLineEdit::textChanged, this, [this] { btnQueryClick(); });
}

void TexpertSearchSETForm::btnQueryClick() {
    if (openQuery(ExpertQuery::designationSearch(edtQuery->text(), cbbIndustry->currentText(),
                                                 specialty->key())))
        dbgrdh->setItemDelegateForColumn(qry()->record().indexOf("ischeck"), conditionColumn_);
}

void TexpertSearchSETForm::setDesignated(const QModelIndex& cell, bool designated) {
    const QString number = qry()->record(cell.row()).value("expertID").toString();
    // Rows without a number are ignored, so nothing is stored for them.
    if (number.isEmpty())
        return;
    QString error;
    if (!ExpertDesignation(SysDM->ADOCon()).set(number, designated, &error))
        Services::prompt().error(error);
    // The result is read again even after a failure, so the box shows what the database holds.
    qry()->reopen();
    // On the same cell, so that the space bar can tick it again.
    selectRow(cell.row());
    dbgrdh->setCurrentIndex(qry()->index(cell.row(), cell.column()));
}

// The export runs before the clear, so the list as it was is saved first. The grid is then closed
// so it shows no stale ticks.
void TexpertSearchSETForm::btnInitClick() {
    btnExportClick();
    qry()->close();
    QString error;
    if (!ExpertDesignation(SysDM->ADOCon()).clearAll(&error))
        Services::prompt().error(error);
}
