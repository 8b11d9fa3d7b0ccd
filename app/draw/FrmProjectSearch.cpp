#include "FrmProjectSearch.h"

TprojectSearchForm::TprojectSearchForm(QWidget* parent) : QDialog(parent) {}
