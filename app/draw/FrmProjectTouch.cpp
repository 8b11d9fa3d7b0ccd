#include "FrmProjectTouch.h"

TFormProjectTouch::TFormProjectTouch(QWidget* parent) : QDialog(parent) {}
