#pragma once

#include "FrmBaseListEdit.h"

// "招标方式": the bidding methods the project wizard offers.
class TZBForm : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TZBForm(QWidget* parent = nullptr);
};
