#include "FrmProjectBill.h"

TProjectBillForm::TProjectBillForm(QWidget* parent, BoundTableModel* projects, int row)
    : QDialog(parent) {
    Q_UNUSED(projects);
    Q_UNUSED(row);
}
