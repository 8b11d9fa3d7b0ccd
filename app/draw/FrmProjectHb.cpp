#include "FrmProjectHb.h"

TFormProjectHb::TFormProjectHb(QWidget* parent, const QString& billID) : QDialog(parent) {
    Q_UNUSED(billID);
}
