#pragma once

#include "FrmBaseEdit.h"

class QComboBox;
class QLineEdit;

// "代理公司录入": one bidding agency. In add mode the window opens on a new
// agency; in edit mode on the agencies a search found, at the one chosen.
class TDLForm : public TBaseEditForm {
    Q_OBJECT
public:
    // A new agency.
    explicit TDLForm(QWidget* parent);
    // The agencies of a search (its model rows, in its order), at row.
    TDLForm(QWidget* parent, BoundTableModel* found, int row);

    QLineEdit* edtDLName;
    QLineEdit* edtDLID;
    QLineEdit* edtDLTel;
    QLineEdit* edtDLlxr;
    QLineEdit* edtMobile;
    QLineEdit* edtAddress;
    QLineEdit* edtEmail;
    QLineEdit* edtFax;
    QComboBox* cbbZZ;
    QComboBox* cbbDltype;
    QComboBox* cbbDltype2;
    QComboBox* cbbDltype3;

    void btnSaveClick() override;

private:
    void build();
};
