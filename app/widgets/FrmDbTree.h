#pragma once

#include "CategoryTree.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeView;
class QVBoxLayout;

// The tree window the category catalogues are built on, maximised: the tree
// of a category table with one column "名称", edited in place, several nodes
// selectable at once and moved by drag-and-drop, and a top panel with the
// current node's name and code. Every change is stored at once; a name or
// code typed in the top panel is stored by "保  存", when another node is
// chosen and when the window closes.
class TdbtreeForm : public QDialog {
    Q_OBJECT
public:
    // table: CategoryTree::kSpecialityClass or CategoryTree::kSupervisoryType.
    explicit TdbtreeForm(const QString& table, QWidget* parent = nullptr);

    QToolBar* tlbMain;
    QAction* btnAddSibling; // 添加同级
    QAction* btnAddChild;   // 添加子级
    QAction* btnDelete;
    QAction* btnExit;
    QFrame* pnlTop;
    QLabel* lblName;
    QLineEdit* edtName;
    QLabel* lblCode;
    QLineEdit* edtCode;
    QPushButton* btnSave;
    QTreeView* dbTree;

    CategoryTree* qry() const { return tree_; }
    std::optional<int> currentKey() const;
    // Makes the node current (and the only one selected); false when the
    // tree has no such node.
    bool setCurrentKey(int key);

    // What a deletion takes along, as the question before it says it.
    static QString impactText(const CategoryTree::DeletionImpact& impact);

public slots:
    void btnAddSiblingClick();
    void btnAddChildClick();
    void btnDeleteClick();
    void btnSaveClick();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    // The picker is a small dialog rather than a maximised window.
    void setMaximised(bool on) { maximised_ = on; }
    // Where a descendant adds its own panels, above and below the tree.
    QVBoxLayout* bodyLayout() const { return body_; }
    // The picker shows the tree without its in-place editor.
    void setInlineEditing(bool on);

private:
    void addNode(bool child);
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous);
    void showNode(const QModelIndex& index);
    void nodesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    bool panelEdited() const;
    // Stores the top panel's edits of its node; false after showing why not.
    bool storePanel();
    // Takes the name typed in an open in-place editor; false (the editor
    // left open) when it cannot be stored.
    bool commitInlineEditor();

    CategoryTree* tree_;
    QVBoxLayout* body_;
    QPersistentModelIndex shown_;
    QString shownName_;
    QString shownCode_;
    bool inlineEditing_ = true;
    bool maximised_ = true;
    bool shownOnce_ = false;
    bool switching_ = false;
};
