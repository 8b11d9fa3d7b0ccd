#include "FrmCYY.h"

#include "DMsys.h"
#include "PhraseQuery.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlListModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>

TCYYForm::TCYYForm(QWidget* parent) : TBaseListForm(parent) {
    setWindowTitle(QStringLiteral("常用语查询，双击后选择返回"));
    const QueryRow query = addQueryRow(QStringLiteral("单位名称："));
    lblQuery = query.label;
    edtQuery = query.box;
    btnQuery = query.button;

    qry_ = new SqlListModel(this, SysDM->ADOCon());
    setGridModel(qry_);
    setColumns({{"ID", QStringLiteral("编号")}, {"Str", QStringLiteral("常用语")}});
    showAsPicker(QSize(560, 560));
    QString error;
    if (!qry_->open(PhraseQuery::search({}), &error))
        Services::prompt().error(error);
    sizeColumnsToContents();

    connect(btnQuery, &QPushButton::clicked, this, &TCYYForm::btnQueryClick);
    connect(edtQuery, &QLineEdit::returnPressed, this, &TCYYForm::btnQueryClick);
    connect(dbgrdh, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void TCYYForm::btnQueryClick() {
    QString error;
    if (!qry_->open(PhraseQuery::search(edtQuery->text()), &error))
        Services::prompt().error(error);
    sizeColumnsToContents();
}

void TCYYForm::choose(int row) {
    if (row < 0 || row >= qry_->rowCount())
        return;
    const QString text = qry_->record(row).value("Str").toString();
    if (text.isEmpty())
        return;
    phrase_ = text;
    accept();
}
