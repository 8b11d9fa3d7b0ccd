#pragma once

#include "FrmDbTree.h"

// The evaluation-specialty catalogue: the tree window on SpecialityClass,
// its nodes in the order of their keys.
class TSpecialtyClassForm : public TdbtreeForm {
    Q_OBJECT
public:
    explicit TSpecialtyClassForm(QWidget* parent = nullptr);
};
