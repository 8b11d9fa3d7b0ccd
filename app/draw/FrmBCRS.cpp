#include "FrmBCRS.h"

TFormBCRS::TFormBCRS(QWidget* parent) : QDialog(parent) {}
