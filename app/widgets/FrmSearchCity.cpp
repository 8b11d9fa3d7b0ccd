#include "FrmSearchCity.h"

#include "CityQuery.h"
#include "DMsys.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlListModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>

TSearchCityForm::TSearchCityForm(QWidget* parent) : TBaseListForm(parent) {
    setWindowTitle(QStringLiteral("城市查询, 双击城市选择返回"));
    const QueryRow query = addQueryRow(QStringLiteral("城市名称："));
    lblQuery = query.label;
    edtQuery = query.box;
    btnQuery = query.button;

    qry_ = new SqlListModel(this, SysDM->ADOCon());
    setGridModel(qry_);
    setColumns({{"city", QStringLiteral("城市名称")}});
    showAsPicker(QSize(460, 560));
    open({});

    connect(btnQuery, &QPushButton::clicked, this, &TSearchCityForm::btnQueryClick);
    connect(edtQuery, &QLineEdit::returnPressed, this, &TSearchCityForm::btnQueryClick);
    connect(dbgrdh, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void TSearchCityForm::btnQueryClick() {
    open(edtQuery->text());
}

void TSearchCityForm::open(const QString& text) {
    QString error;
    if (!qry_->open(CityQuery::search(text), &error))
        Services::prompt().error(error);
    sizeColumnsToContents();
}

void TSearchCityForm::choose(int row) {
    if (row < 0 || row >= qry_->rowCount())
        return;
    // A row without a name chooses nothing: the caller would take it for
    // "no city", which lifts the draw's city restriction.
    const QString name = qry_->record(row).value("city").toString();
    if (name.isEmpty())
        return;
    city_ = name;
    chosen_ = true;
    accept();
}
