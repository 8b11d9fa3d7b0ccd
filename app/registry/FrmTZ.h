#pragma once

#include "FrmBaseListEdit.h"

// "投资性质": the investment natures the project wizard offers.
class TTZform : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TTZform(QWidget* parent = nullptr);
};
