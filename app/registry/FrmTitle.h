#pragma once

#include "FrmBaseListEdit.h"

// "职称维护": the professional titles the expert editor offers.
class TtitleForm : public TBaseListEditForm {
    Q_OBJECT
public:
    explicit TtitleForm(QWidget* parent = nullptr);
};
