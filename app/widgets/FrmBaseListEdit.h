#pragma once

#include "FrmBaseList.h"
#include "RecordState.h"

#include <functional>

class BoundTableModel;
class EditNavigator;
class QAction;
class QLabel;
class QLineEdit;
class QToolBar;
class RecordEditor;

// A list with its rows edited in the boxes of the top panel: the name box,
// and further boxes a descendant adds. The boxes can be typed in only while
// a row is added or changed; Enter in them saves the row.
class TBaseListEditForm : public TBaseListForm {
    Q_OBJECT
public:
    // Lists the rows of table; nameField is the column of the name box.
    TBaseListEditForm(QWidget* parent, const QString& table, const QString& nameField);

    QToolBar* tlbMain;
    QAction* btnAdd;
    QAction* btnEdit;
    QAction* btnDelete;
    QAction* btnSave;
    QAction* btnCancel;
    QAction* btnExit;
    QLabel* lblName;
    QLineEdit* edtName;

    BoundTableModel* qry() const { return qry_; }
    RecordEditor* editor() const { return editor_; }
    RecordState state() const;

    // A further box of the top panel for a column; Enter in it saves too.
    QLineEdit* addFieldBox(const QString& caption, const QString& field);
    // Runs on the row just before it is written (a number assigned on each
    // save); false stops the save.
    void setBeforePost(std::function<bool(int row)> derive);

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();

protected:
    void done(int result) override;

private:
    void updateStates(RecordState state);
    void gridRowChanged(int row);

    BoundTableModel* qry_;
    RecordEditor* editor_;
    EditNavigator* navigator_;
    QList<QLineEdit*> boxes_;
};
