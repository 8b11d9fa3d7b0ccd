/*
 * Builds the base single-record dialog: a tool bar of actions over a RecordEditor that works on
 * the given table model, plus an EditNavigator for the boxes a descendant adds. The add, edit,
 * delete, save, cancel and print actions call virtual slots. The four moves go straight to the
 * editor. The editor's stateChanged drives updateStates, and done asks the editor to confirm
 * before the dialog closes.
 */
#include "FrmBaseEdit.h"

#include "BoundTableModel.h"
#include "EditNavigator.h"
#include "PromptService.h"
#include "RecordEditor.h"
#include "Services.h"
#include "WindowToolBar.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TBaseEditForm::TBaseEditForm(QWidget* parent, BoundTableModel* model)
    : QDialog(parent), qry_(model) {
    setWindowTitle(QStringLiteral("可继承基本编辑资料窗体"));
    // A model that already has a parent stays owned by that parent.
    if (!qry_->parent())
        qry_->setParent(this);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 8);
    tlbMain = WindowToolBar::create(this);
    btnAdd = WindowToolBar::add(tlbMain, QStringLiteral("添加"));
    btnEdit = WindowToolBar::add(tlbMain, QStringLiteral("修改"));
    btnDelete = WindowToolBar::add(tlbMain, QStringLiteral("删除"));
    btnSave = WindowToolBar::add(tlbMain, QStringLiteral("保存"));
    btnCancel = WindowToolBar::add(tlbMain, QStringLiteral("取消"));
    btnPrior = WindowToolBar::add(tlbMain, QStringLiteral("上一条"));
    btnNext = WindowToolBar::add(tlbMain, QStringLiteral("下一条"));
    btnFirst = WindowToolBar::add(tlbMain, QStringLiteral("首条"));
    btnLast = WindowToolBar::add(tlbMain, QStringLiteral("尾条"));
    btnPrint = WindowToolBar::add(tlbMain, QStringLiteral("打印"));
    btnExit = WindowToolBar::add(tlbMain, QStringLiteral("退出"));
    body_->addWidget(tlbMain);

    editor_ = new RecordEditor(this, qry_);
    navigator_ = new EditNavigator(this);

    connect(btnAdd, &QAction::triggered, this, [this] { btnAddClick(); });
    connect(btnEdit, &QAction::triggered, this, [this] { btnEditClick(); });
    connect(btnDelete, &QAction::triggered, this, [this] { btnDeleteClick(); });
    connect(btnSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QAction::triggered, this, [this] { btnCancelClick(); });
    // Descendants that need to check something first disconnect these editor connections and route
    // the moves through their own slots.
    connect(btnPrior, &QAction::triggered, editor_, &RecordEditor::prior);
    connect(btnNext, &QAction::triggered, editor_, &RecordEditor::next);
    connect(btnFirst, &QAction::triggered, editor_, &RecordEditor::first);
    connect(btnLast, &QAction::triggered, editor_, &RecordEditor::last);
    connect(btnPrint, &QAction::triggered, this, [this] { btnPrintClick(); });
    connect(btnExit, &QAction::triggered, this, &QDialog::close);
    connect(editor_, &RecordEditor::stateChanged, this, [this](RecordState s) { updateStates(s); });
    // Sets the tool bar for browsing before the editor has reported any state.
    updateStates(RecordState::Browse);
}

RecordState TBaseEditForm::state() const {
    return editor_->state();
}

void TBaseEditForm::updateStates(RecordState state) {
    // Any state other than Browse counts as editing. Adding, moving, deleting and printing are
    // then off, and only save and cancel are on.
    const bool editing = state != RecordState::Browse;
    for (QAction* a : {btnAdd, btnEdit, btnDelete, btnPrior, btnNext, btnFirst, btnLast, btnPrint})
        a->setEnabled(!editing);
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
}

void TBaseEditForm::btnAddClick() {
    editor_->append();
}

void TBaseEditForm::btnEditClick() {
    editor_->edit();
}

void TBaseEditForm::btnDeleteClick() {
    // With no current row there is nothing to delete, and no question is asked.
    if (editor_->currentRow() < 0)
        return;
    if (Services::prompt().question(
            QStringLiteral("你确认要删除这条信息吗？选择是彻底删除，选择否不删除。"),
            QStringLiteral("确认删除"), true, false) != PromptService::Answer::Yes)
        return;
    // Only an explicit Yes reaches the delete.
    editor_->remove();
}

void TBaseEditForm::btnSaveClick() {
    editor_->post();
}

void TBaseEditForm::btnCancelClick() {
    editor_->cancel();
}

void TBaseEditForm::done(int result) {
    // The Exit action's close() arrives here through reject(), as a dialog's closing does. A false
    // answer keeps the window open.
    if (!editor_->confirmClose())
        return;
    QDialog::done(result);
}
