/*
 * Builds the name picker on top of TBaseListForm: a query row and a grid over one SqlListModel,
 * with the columns and size the descendant passes in. Every listing goes through open, which runs
 * the descendant's search function on the box text and reports a failure without closing. A
 * double-click passes its row to choose, which records that row's value of the named field and
 * accepts the dialog.
 */
#include "FrmNamePicker.h"

#include "DMsys.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlListModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>

TNamePickerForm::TNamePickerForm(QWidget* parent, const QString& caption, const QString& boxCaption,
                                 Search search, const QString& field, const GridColumns& columns,
                                 const QSize& size)
    : TBaseListForm(parent), search_(search), field_(field) {
    setWindowTitle(caption);
    const QueryRow query = addQueryRow(boxCaption);
    lblQuery = query.label;
    edtQuery = query.box;
    btnQuery = query.button;

    qry_ = new SqlListModel(this, SysDM->ADOCon());
    setGridModel(qry_);
    setColumns(columns);
    showAsPicker(size);
    // The picker starts out listing the rows for an empty box.
    open({});

    connect(btnQuery, &QPushButton::clicked, this, &TNamePickerForm::btnQueryClick);
    connect(edtQuery, &QLineEdit::returnPressed, this, &TNamePickerForm::btnQueryClick);
    connect(dbgrdh, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void TNamePickerForm::btnQueryClick() {
    open(edtQuery->text());
}

void TNamePickerForm::open(const QString& text) {
    QString error;
    if (!qry_->open(search_(text), &error))
        Services::prompt().error(error);
    // Columns are sized even after a failed open, over whatever the model then holds.
    sizeColumnsToContents();
}

void TNamePickerForm::choose(int row) {
    // A row outside the model's range chooses nothing.
    if (row < 0 || row >= qry_->rowCount())
        return;
    // A row without a name chooses nothing: the caller would take it for no
    // choice at all (no city lifts the draw's city restriction).
    const QString name = qry_->record(row).value(field_).toString();
    if (name.isEmpty())
        return;
    choice_ = name;
    chosen_ = true;
    accept();
}
