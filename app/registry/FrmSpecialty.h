#pragma once

#include "FrmBaseListEdit.h"

// "行业维护": the industries experts belong to. Every save gives the row the next number: nothing
// refers to the numbers.
class TspecialtyForm : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TspecialtyForm(QWidget* parent = nullptr);
};
