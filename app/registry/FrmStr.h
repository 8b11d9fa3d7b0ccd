#pragma once

#include "FrmBaseListEdit.h"

// "常用语设置": the common phrases the project wizard's phrase picker offers. A new phrase gets the
// next number.
class TStrForm : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TStrForm(QWidget* parent = nullptr);
};
