#include "FrmProjectAddSpeciality.h"

TFormProjectAddSpeciality::TFormProjectAddSpeciality(QWidget* parent, const QString& billID)
    : QDialog(parent) {
    Q_UNUSED(billID);
}
