#pragma once

#include "FrmBaseListEdit.h"

// "单位维护": the employer units: the unit picker and the avoidance lists choose from them.
class TUnitForm : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TUnitForm(QWidget* parent = nullptr);

    QLineEdit* edtUnitCode;
    QLineEdit* edtUnitTel;
};
