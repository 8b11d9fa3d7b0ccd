/*
 * Builds a list window whose rows are edited in boxes in the top panel. The window owns a table
 * model on SysDM's connection, which the grid and a RecordEditor share, and the editor maps the
 * name box and any further boxes to columns. The grid's current row and the editor's current row
 * are kept in step in both directions. When the editor refuses to leave a row, the selection snaps
 * back to it. The boxes are read-only while browsing, Enter in any box saves, and a save with an
 * empty name is refused by the validate callback.
 */
#include "FrmBaseListEdit.h"

#include "BoundTableModel.h"
#include "DMsys.h"
#include "EditNavigator.h"
#include "PromptService.h"
#include "RecordEditor.h"
#include "Services.h"
#include "WindowToolBar.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TBaseListEditForm::TBaseListEditForm(QWidget* parent, const QString& table,
                                     const QString& nameField)
    : TBaseListForm(parent) {
    setWindowTitle(QStringLiteral("基本列表编辑窗体"));
    tlbMain = WindowToolBar::create(this);
    btnAdd = WindowToolBar::add(tlbMain, QStringLiteral("添 加"));
    btnEdit = WindowToolBar::add(tlbMain, QStringLiteral("修 改"));
    btnDelete = WindowToolBar::add(tlbMain, QStringLiteral("删 除"));
    btnSave = WindowToolBar::add(tlbMain, QStringLiteral("保 存"));
    btnCancel = WindowToolBar::add(tlbMain, QStringLiteral("取 消"));
    btnExit = WindowToolBar::add(tlbMain, QStringLiteral("退 出"));
    // Index 0 places the tool bar above the top panel and grid that the base form has already laid
    // out.
    bodyLayout()->insertWidget(0, tlbMain);

    qry_ = new BoundTableModel(this, SysDM->ADOCon());
    qry_->setTable(table);
    // A failed read is reported, but the window is still built, with an empty grid.
    if (!qry_->select())
        Services::prompt().error(qry_->lastError().text());
    setGridModel(qry_);
    // Sized once here; after later resets the base form's reset handler sizes the columns again.
    sizeColumnsToContents();

    editor_ = new RecordEditor(this, qry_);
    navigator_ = new EditNavigator(this);
    lblName = new QLabel(QStringLiteral("名称"), pnlTop);
    edtName = new QLineEdit(pnlTop);
    edtName->setMinimumWidth(260);
    pnlTopLayout->addWidget(lblName);
    pnlTopLayout->addWidget(edtName);
    pnlTopLayout->addStretch(1);
    editor_->mapField(edtName, nameField);
    navigator_->addBox(edtName, [this] { btnSaveClick(); });
    boxes_ << edtName;
    // A row without its name would stand as an empty choice in every list.
    editor_->setValidate([this] {
        if (!edtName->text().trimmed().isEmpty())
            return true;
        Services::prompt().warning(QStringLiteral("名称不能为空，请重新输入！"));
        edtName->setFocus();
        return false;
    });

    connect(btnAdd, &QAction::triggered, this, &TBaseListEditForm::btnAddClick);
    connect(btnEdit, &QAction::triggered, this, &TBaseListEditForm::btnEditClick);
    connect(btnDelete, &QAction::triggered, this, &TBaseListEditForm::btnDeleteClick);
    connect(btnSave, &QAction::triggered, this, &TBaseListEditForm::btnSaveClick);
    connect(btnCancel, &QAction::triggered, this, &TBaseListEditForm::btnCancelClick);
    connect(btnExit, &QAction::triggered, this, &QDialog::close);
    connect(editor_, &RecordEditor::stateChanged, this, &TBaseListEditForm::updateStates);
    // The check keeps this handler and gridRowChanged from setting each other off again for the
    // same row.
    connect(editor_, &RecordEditor::currentChanged, this, [this](int row) {
        if (currentRow() != row)
            selectRow(row);
    });
    connect(dbgrdh->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current.row()); });
    // A sort reads the rows again: the shown row follows.
    connect(qry_, &QAbstractItemModel::modelReset, this, [this] {
        // During an add or change, a sort leaves the editor's row alone.
        if (!editor_->editing())
            editor_->setCurrentRow(currentRow());
    });

    // The first row is made current when there is one, otherwise -1 for no row.
    editor_->setCurrentRow(qry_->rowCount() > 0 ? 0 : -1);
    updateStates(RecordState::Browse);
}

RecordState TBaseListEditForm::state() const {
    return editor_->state();
}

QLineEdit* TBaseListEditForm::addFieldBox(const QString& caption, const QString& field) {
    auto* label = new QLabel(caption, pnlTop);
    auto* box = new QLineEdit(pnlTop);
    box->setMinimumWidth(160);
    // Before the stretch at the end of the panel.
    const int at = pnlTopLayout->count() - 1;
    pnlTopLayout->insertWidget(at, label);
    pnlTopLayout->insertWidget(at + 1, box);
    editor_->mapField(box, field);
    navigator_->addBox(box, [this] { btnSaveClick(); });
    boxes_ << box;
    // Leaving the row and coming back to the grid's current row makes the editor load it again
    // with the new box mapped.
    editor_->setCurrentRow(-1);
    editor_->setCurrentRow(currentRow());
    // The new box takes the read-only setting of the current state.
    updateStates(editor_->state());
    return box;
}

void TBaseListEditForm::setBeforePost(std::function<bool(int row)> derive) {
    editor_->setDerive(std::move(derive));
}

void TBaseListEditForm::updateStates(RecordState state) {
    const bool editing = state != RecordState::Browse;
    btnAdd->setEnabled(!editing);
    btnEdit->setEnabled(!editing);
    btnDelete->setEnabled(!editing);
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
    // The boxes are read-only rather than disabled, so their text stays selectable while browsing.
    for (QLineEdit* box : boxes_)
        box->setReadOnly(!editing);
}

void TBaseListEditForm::gridRowChanged(int row) {
    // The selection changes that selectRow makes for the editor arrive here with the same row and
    // stop at once.
    if (row == editor_->currentRow())
        return;
    editor_->setCurrentRow(row);
    // A row that could not be stored stays the current one.
    if (editor_->currentRow() != row)
        selectRow(editor_->currentRow());
}

void TBaseListEditForm::btnAddClick() {
    edtName->setFocus();
    // Selecting the appended row afterwards keeps the grid on the row being typed in.
    editor_->append();
    selectRow(editor_->currentRow());
}

void TBaseListEditForm::btnEditClick() {
    edtName->setFocus();
    editor_->edit();
}

void TBaseListEditForm::btnDeleteClick() {
    if (editor_->currentRow() < 0)
        return;
    if (Services::prompt().question(QStringLiteral("确定要删除记录吗？"),
                                    QStringLiteral("删除记录"), false,
                                    false) != PromptService::Answer::Yes)
        return;
    // Only Yes reaches the delete.
    editor_->remove();
}

void TBaseListEditForm::btnSaveClick() {
    editor_->post();
}

void TBaseListEditForm::btnCancelClick() {
    editor_->cancel();
}

void TBaseListEditForm::done(int result) {
    // A false answer to the editor's question about the unsaved row keeps the window open.
    if (!editor_->confirmClose())
        return;
    TBaseListForm::done(result);
}
