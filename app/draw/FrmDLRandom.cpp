#include "FrmDLRandom.h"

TDLRandomForm::TDLRandomForm(QWidget* parent, const QString& billID) : QDialog(parent) {
    Q_UNUSED(billID);
}
