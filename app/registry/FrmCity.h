#pragma once

#include "FrmBaseListEdit.h"

// "城市维护": the cities experts live and work in; the draw's city condition and the expert
// editor's city picker use them.
class TCityForm : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TCityForm(QWidget* parent = nullptr);
};
