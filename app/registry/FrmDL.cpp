/*
 * Sets up the agency entry form. The plain constructor opens every DL row and starts a blank
 * record. The other constructor edits a given row of a model found elsewhere. build maps each edit
 * and combo to a DL field, and saving posts the record through the editor.
 */
#include "FrmDL.h"

#include "AgencyQuery.h"
#include "BoundTableModel.h"
#include "DMsys.h"
#include "EditNavigator.h"
#include "PromptService.h"
#include "RecordEditor.h"
#include "Services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlError>
#include <QVBoxLayout>

namespace {

// The model has no parent. If select fails, an error is shown, but the model is still returned and
// the form opens on it.
BoundTableModel* allAgencies() {
    auto* model = new BoundTableModel(nullptr, SysDM->ADOCon());
    model->setTable("DL");
    if (!model->select())
        Services::prompt().error(model->lastError().text());
    return model;
}

} // namespace

TDLForm::TDLForm(QWidget* parent) : TBaseEditForm(parent, allAgencies()) {
    build();
    // Appending a blank record makes the form start on a new agency, with focus in the name box.
    editor()->append();
    edtDLName->setFocus();
}

TDLForm::TDLForm(QWidget* parent, BoundTableModel* found, int row) : TBaseEditForm(parent, found) {
    build();
    editor()->setCurrentRow(row);
}

void TDLForm::build() {
    setWindowTitle(QStringLiteral("代理公司录入"));
    auto* form = new QFormLayout;
    form->setContentsMargins(24, 16, 24, 8);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    bodyLayout()->addLayout(form);
    // Line edits are both mapped to a field and added to the navigator. Combos are only mapped, so
    // the navigator's box list never includes them.
    auto box = [this, form](const QString& caption, const QString& field) {
        auto* edit = new QLineEdit(this);
        edit->setMinimumWidth(320);
        form->addRow(caption, edit);
        editor()->mapField(edit, field);
        navigator()->addBox(edit);
        return edit;
    };
    auto list = [this, form](const QString& caption, const QString& field,
                             const QStringList& items) {
        auto* combo = new QComboBox(this);
        combo->addItems(items);
        // Index -1 means no grade or category is chosen until one is picked or the mapped field
        // supplies one.
        combo->setCurrentIndex(-1);
        form->addRow(caption, combo);
        editor()->mapField(combo, field);
        return combo;
    };
    edtDLName = box(QStringLiteral("单位名称："), "DLName");
    edtDLID = box(QStringLiteral("营业执照："), "DLID");
    edtDLTel = box(QStringLiteral("联系电话："), "DLTel");
    edtDLlxr = box(QStringLiteral("联系人："), "DLlxr");
    edtMobile = box(QStringLiteral("移动电话："), "mobile");
    edtAddress = box(QStringLiteral("联系地址："), "address");
    edtEmail = box(QStringLiteral("电子邮件："), "email");
    edtFax = box(QStringLiteral("传真："), "fax");
    cbbZZ = list(QStringLiteral("代理机构资质："), "zz", AgencyQuery::grades());
    cbbDltype = list(QStringLiteral("代理项目类别："), "dltype", AgencyQuery::categories());
    cbbDltype2 = list(QStringLiteral("代理项目类别2："), "dltype2", AgencyQuery::categories());
    cbbDltype3 = list(QStringLiteral("代理项目类别3："), "dltype3", AgencyQuery::categories());
    bodyLayout()->addStretch(1);
}

void TDLForm::btnSaveClick() {
    // Focus returns to the name box only when the post succeeds. After a failure, focus stays
    // where it was.
    if (editor()->post())
        edtDLName->setFocus();
}
