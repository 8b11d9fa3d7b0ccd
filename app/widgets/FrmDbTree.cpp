/*
 * Builds the category tree window: a tool bar, a top panel with name and code boxes, and a tree
 * view over one CategoryTree model loaded from the given table. The panel mirrors the current
 * node. showNode fills it and records the shown name and code as a baseline, and nodesChanged
 * follows later model changes without overwriting what the user typed. storePanel writes panel
 * edits back before another node becomes current, before nodes are added and before the window
 * closes; commitInlineEditor does the same for an open in-place editor. shown_ is a persistent
 * index, so it turns invalid when its node's row is removed.
 */
#include "FrmDbTree.h"

#include "DMsys.h"
#include "EditNavigator.h"
#include "PromptService.h"
#include "Services.h"
#include "WindowPlacement.h"
#include "WindowToolBar.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

TdbtreeForm::TdbtreeForm(const QString& table, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("DBTreelist可继承窗体,用于类别"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 640);

    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);

    tlbMain = WindowToolBar::create(this);
    btnAddSibling = WindowToolBar::add(tlbMain, QStringLiteral("添加同级"),
                                       QStringLiteral("添加当前分类的同级分类"));
    btnAddChild = WindowToolBar::add(tlbMain, QStringLiteral("添加子级"),
                                     QStringLiteral("添加当前分类下的子分类"));
    btnDelete = WindowToolBar::add(tlbMain, QStringLiteral("删除"));
    btnExit = WindowToolBar::add(tlbMain, QStringLiteral("退出"));
    body_->addWidget(tlbMain);

    pnlTop = new QFrame(this);
    pnlTop->setFrameShape(QFrame::StyledPanel);
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(10, 6, 10, 6);
    lblName = new QLabel(QStringLiteral("名称："), pnlTop);
    edtName = new QLineEdit(pnlTop);
    // The boxes cap typing at the lengths CategoryTree declares for names and codes.
    edtName->setMaxLength(CategoryTree::kNameLength);
    edtName->setMinimumWidth(260);
    lblCode = new QLabel(QStringLiteral("代码："), pnlTop);
    edtCode = new QLineEdit(pnlTop);
    edtCode->setMaxLength(CategoryTree::kCodeLength);
    edtCode->setMinimumWidth(160);
    btnSave = new QPushButton(QStringLiteral("保  存"), pnlTop);
    btnSave->setAutoDefault(false);
    top->addWidget(lblName);
    top->addWidget(edtName);
    top->addSpacing(12);
    top->addWidget(lblCode);
    top->addWidget(edtCode);
    top->addSpacing(12);
    top->addWidget(btnSave);
    top->addStretch(1);
    body_->addWidget(pnlTop);
    // Enter handling for the two boxes goes through EditNavigator; only the code box is given an
    // action, btnSaveClick.
    auto* navigator = new EditNavigator(this);
    navigator->addBox(edtName);
    navigator->addBox(edtCode, [this] { btnSaveClick(); });

    tree_ = new CategoryTree(SysDM->context(), table, this);
    QString error;
    // A load failure is shown, but the window is still built over whatever the model holds.
    if (!tree_->reload(&error))
        Services::prompt().error(error);

    dbTree = new QTreeView(this);
    dbTree->setModel(tree_);
    dbTree->setUniformRowHeights(true);
    dbTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbTree->setDragEnabled(true);
    dbTree->setAcceptDrops(true);
    dbTree->setDropIndicatorShown(true);
    // The model moves the dropped nodes itself and removes no rows when the
    // view asks it to after the drop.
    dbTree->setDragDropMode(QAbstractItemView::InternalMove);
    dbTree->setDefaultDropAction(Qt::MoveAction);
    dbTree->header()->setStretchLastSection(true);
    // Rows spaced like the grids' rows, so that the names are told apart.
    dbTree->setStyleSheet(QStringLiteral("QTreeView::item { padding: 3px 2px; }"));
    // Turns on the in-place editor's triggers; a descendant can turn them off again afterwards.
    setInlineEditing(true);
    body_->addWidget(dbTree, 1);

    connect(btnAddSibling, &QAction::triggered, this, &TdbtreeForm::btnAddSiblingClick);
    connect(btnAddChild, &QAction::triggered, this, &TdbtreeForm::btnAddChildClick);
    connect(btnDelete, &QAction::triggered, this, &TdbtreeForm::btnDeleteClick);
    connect(btnExit, &QAction::triggered, this, &QDialog::close);
    connect(btnSave, &QPushButton::clicked, this, &TdbtreeForm::btnSaveClick);
    // Every change of current node passes through currentNodeChanged, which stores the panel
    // before showing the new node.
    connect(dbTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TdbtreeForm::currentNodeChanged);
    connect(tree_, &QAbstractItemModel::dataChanged, this, &TdbtreeForm::nodesChanged);
    // After a reset, the panel is refilled from whatever index is current, which may be none.
    connect(tree_, &QAbstractItemModel::modelReset, this,
            [this] { showNode(dbTree->currentIndex()); });
    // A deleted current node leaves the panel showing nothing.
    connect(tree_, &QAbstractItemModel::rowsRemoved, this, [this] {
        // shown_ turns invalid only when its own row was removed, so removals elsewhere leave the
        // panel and its typing alone.
        if (!shown_.isValid())
            showNode(dbTree->currentIndex());
    });

    // Making the first top-level node current fires currentNodeChanged, which shows it; an empty
    // tree shows no node and disables the panel.
    if (tree_->rowCount() > 0)
        dbTree->setCurrentIndex(tree_->index(0, 0));
    else
        showNode({});
    dbTree->setFocus();
}

void TdbtreeForm::showEvent(QShowEvent* event) {
    // Maximised as it is first shown rather than when built: a state set on
    // the window the constructor creates would arrive after a descendant
    // had taken it back.
    if (!shownOnce_ && maximised_)
        MaximiseOnScreen(this);
    shownOnce_ = true;
    QDialog::showEvent(event);
}

void TdbtreeForm::setInlineEditing(bool on) {
    inlineEditing_ = on;
    // SelectedClicked opens the editor on a click on a node that is already selected. With editing
    // off, the tree cannot be typed in at all.
    dbTree->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::SelectedClicked
                               : QAbstractItemView::NoEditTriggers);
}

std::optional<int> TdbtreeForm::currentKey() const {
    return tree_->keyOf(dbTree->currentIndex());
}

bool TdbtreeForm::setCurrentKey(int key) {
    const QModelIndex at = tree_->indexOfKey(key);
    if (!at.isValid())
        return false;
    dbTree->scrollTo(at);
    dbTree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    // currentNodeChanged may move back to the previous node when the panel's edits fail to store.
    // The result therefore compares the index that is current afterwards instead of assuming
    // success.
    return dbTree->currentIndex() == at;
}

void TdbtreeForm::currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) {
    // switching_ is set while moving back to previous below. That move fires this slot again, and
    // without the flag it would try to store, and report, the same failure a second time.
    if (switching_)
        return;
    // Leaving a node stores what the panel holds for it, as moving off a
    // record does; a failure keeps that node current.
    if (!storePanel()) {
        switching_ = true;
        dbTree->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        switching_ = false;
        return;
    }
    showNode(current);
}

void TdbtreeForm::showNode(const QModelIndex& index) {
    // The shown name and code are the baseline that panelEdited compares the boxes against. An
    // invalid index gives empty strings and disables both boxes and the save button.
    shown_ = index;
    shownName_ = index.data(Qt::EditRole).toString();
    shownCode_ = index.data(CategoryTree::CodeRole).toString();
    edtName->setText(shownName_);
    edtCode->setText(shownCode_);
    for (QWidget* w : {static_cast<QWidget*>(edtName), static_cast<QWidget*>(edtCode),
                       static_cast<QWidget*>(btnSave)})
        w->setEnabled(index.isValid());
}

void TdbtreeForm::nodesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    // Only a change whose row range, under the same parent, covers the shown node concerns the
    // panel; all other changes are ignored.
    if (!shown_.isValid() || shown_.parent() != topLeft.parent() || shown_.row() < topLeft.row() ||
        shown_.row() > bottomRight.row())
        return;
    // A box the user has typed in keeps the typing.
    const QString name = shown_.data(Qt::EditRole).toString();
    const QString code = shown_.data(CategoryTree::CodeRole).toString();
    // Example: the shown name A is changed to B in the model. A box still reading A now shows B. A
    // box the user typed C into keeps C, and because the baseline becomes B, it still counts as
    // edited.
    if (edtName->text() == shownName_)
        edtName->setText(name);
    if (edtCode->text() == shownCode_)
        edtCode->setText(code);
    shownName_ = name;
    shownCode_ = code;
}

bool TdbtreeForm::panelEdited() const {
    // Returns false when no node is shown, so storePanel then does nothing and succeeds.
    return shown_.isValid() && (edtName->text() != shownName_ || edtCode->text() != shownCode_);
}

bool TdbtreeForm::storePanel() {
    if (!panelEdited())
        return true;
    QString error;
    // Name and code go to the model in one call; on failure, the boxes keep what was typed.
    if (!tree_->setNameAndCode(shown_, edtName->text(), edtCode->text(), &error)) {
        Services::prompt().error(error);
        return false;
    }
    return true;
}

bool TdbtreeForm::commitInlineEditor() {
    // The tree edits its current node only, and shows no other widgets.
    const QModelIndex at = dbTree->currentIndex();
    auto* editor = qobject_cast<QLineEdit*>(dbTree->indexWidget(at));
    if (!editor)
        return true;
    // A refused name leaves the editor open with its text, and the caller's action stops.
    if (!tree_->setData(at, editor->text()))
        return false;
    // Emitting closeEditor with NoHint shuts the editor without moving to another node; the value
    // is already stored by the setData above.
    emit dbTree->itemDelegateForIndex(at)->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void TdbtreeForm::btnSaveClick() {
    storePanel();
}

void TdbtreeForm::btnAddSiblingClick() {
    addNode(false);
}

void TdbtreeForm::btnAddChildClick() {
    addNode(true);
}

void TdbtreeForm::addNode(bool child) {
    // Pending text from the in-place editor, then from the panel, is stored first, so neither is
    // lost when the new node becomes current. Either failure adds nothing.
    if (!commitInlineEditor() || !storePanel())
        return;
    const QModelIndex at = dbTree->currentIndex();
    QString error;
    // The model creates the row; an invalid result comes with the reason in error.
    const QModelIndex added = child ? tree_->addChild(at, &error) : tree_->addSibling(at, &error);
    if (!added.isValid()) {
        Services::prompt().error(error);
        return;
    }
    // A child is added under the current node, so that node is expanded to show it.
    if (child)
        dbTree->expand(at);
    dbTree->scrollTo(added);
    // Making the new node current runs currentNodeChanged, which shows it in the panel.
    dbTree->selectionModel()->setCurrentIndex(added, QItemSelectionModel::ClearAndSelect);
    // The new node has no name yet: it is typed in the tree at once.
    if (inlineEditing_)
        dbTree->edit(added);
}

QString TdbtreeForm::impactText(const CategoryTree::DeletionImpact& impact) {
    // Example: 3 descendants and no expert links give 将同时删除 3 个下级类别。 With both counts, the two
    // parts are joined by 和. With neither, the result is empty and the question gets no second
    // line.
    QStringList along;
    if (impact.descendants > 0)
        along << QStringLiteral("%1 个下级类别").arg(impact.descendants);
    if (impact.expertLinks > 0)
        along << QStringLiteral("%1 条专家参评专业关联").arg(impact.expertLinks);
    if (along.isEmpty())
        return {};
    return QStringLiteral("将同时删除 ") + along.join(QStringLiteral("和 ")) + QStringLiteral("。");
}

void TdbtreeForm::btnDeleteClick() {
    // An open editor's text is stored first; a refusal keeps the selection and deletes nothing.
    if (!commitInlineEditor())
        return;
    // selectedRows gives one index per fully selected row, so several nodes can be deleted at
    // once.
    const QModelIndexList selected = dbTree->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    PromptService& prompt = Services::prompt();
    QString error;
    CategoryTree::DeletionImpact impact;
    // The impact is counted before anything is asked or deleted, and it feeds both the refusal and
    // the question.
    if (!tree_->deletionImpact(selected, &impact, &error)) {
        prompt.error(error);
        return;
    }
    // Asking first would be asking for what cannot be done.
    if (const QString refusal = CategoryTree::deletionRefusal(impact); !refusal.isEmpty()) {
        prompt.warning(refusal);
        return;
    }
    QString question = QStringLiteral("删除所选的类别吗?");
    if (const QString along = impactText(impact); !along.isEmpty())
        question += '\n' + along;
    if (prompt.question(question, QStringLiteral("确认"), false, false) !=
        PromptService::Answer::Yes)
        return;
    if (!tree_->deleteNodes(selected, &error)) {
        prompt.error(error);
        return;
    }
    // The node that took the deleted ones' place is the next to act on.
    if (const QModelIndex next = dbTree->currentIndex(); next.isValid())
        dbTree->selectionModel()->select(next, QItemSelectionModel::ClearAndSelect);
}

void TdbtreeForm::done(int result) {
    // What is being typed is stored without asking; what cannot be stored
    // keeps the window open with it.
    if (!commitInlineEditor() || !storePanel())
        return;
    // close and Esc reach done through reject, so returning above leaves the dialog open with the
    // text still there to correct.
    QDialog::done(result);
}
