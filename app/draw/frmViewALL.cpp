#include "frmViewALL.h"

TViesAllForm::TViesAllForm(QWidget* parent, const QString& billID) : QDialog(parent) {
    Q_UNUSED(billID);
}
