#pragma once

#include "FrmNamePicker.h"

// The common-phrase picker: a double-click on a phrase chooses it and closes.
class TCYYForm : public TNamePickerForm {
    Q_OBJECT
public:
    explicit TCYYForm(QWidget* parent = nullptr);

    // The phrase chosen; empty when none was.
    QString phrase() const { return choice(); }
};
