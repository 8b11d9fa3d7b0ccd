#include "FrmRandom.h"

TFormRandom::TFormRandom(QWidget* parent, const QString& billID) : QDialog(parent) {
    Q_UNUSED(billID);
}
