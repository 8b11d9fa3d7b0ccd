#include "FrmSearchCity.h"

TSearchCityForm::TSearchCityForm(QWidget* parent) : QDialog(parent) {}
