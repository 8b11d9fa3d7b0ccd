#pragma once

#include "FrmBaseListEdit.h"

// "专家行业类别编辑": the industry classes. Every save gives the row the next number: nothing
// refers to the numbers.
class TspecialtClassEditForm : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TspecialtClassEditForm(QWidget* parent = nullptr);
};
