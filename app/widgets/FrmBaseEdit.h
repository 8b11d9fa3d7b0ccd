#pragma once

#include "RecordState.h"

#include <QDialog>

class BoundTableModel;
class EditNavigator;
class QAction;
class QToolBar;
class QVBoxLayout;
class RecordEditor;

// The single-record editor the record windows are built on: a tool bar over
// the record set of a table model and the boxes a descendant maps to its
// fields. The tool bar follows the record's state; closing with an unsaved
// record asks whether to save it.
class TBaseEditForm : public QDialog {
    Q_OBJECT
public:
    // The window edits model's rows; it takes the model over when it has no
    // parent.
    TBaseEditForm(QWidget* parent, BoundTableModel* model);

    QToolBar* tlbMain;
    QAction* btnAdd;
    QAction* btnEdit;
    QAction* btnDelete;
    QAction* btnSave;
    QAction* btnCancel;
    QAction* btnPrior;
    QAction* btnNext;
    QAction* btnFirst;
    QAction* btnLast;
    QAction* btnPrint;
    QAction* btnExit;

    BoundTableModel* qry() const { return qry_; }
    RecordEditor* editor() const { return editor_; }
    EditNavigator* navigator() const { return navigator_; }
    RecordState state() const;

public slots:
    virtual void btnAddClick();
    virtual void btnEditClick();
    virtual void btnDeleteClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();
    virtual void btnPrintClick() {}

protected:
    // Where a descendant puts its pages, below the tool bar.
    QVBoxLayout* bodyLayout() const { return body_; }
    void done(int result) override;
    virtual void updateStates(RecordState state);

private:
    QVBoxLayout* body_;
    BoundTableModel* qry_;
    RecordEditor* editor_;
    EditNavigator* navigator_;
};
