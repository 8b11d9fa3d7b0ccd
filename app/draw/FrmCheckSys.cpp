#include "FrmCheckSys.h"

TCheckSysForm::TCheckSysForm(QWidget* parent) : QDialog(parent) {}
