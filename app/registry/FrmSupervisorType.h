#pragma once

#include "FrmDbTree.h"

// The supervisor categories: the tree window on supervisoryType, its nodes
// in the order of their keys.
class TsupervisorTypeForm : public TdbtreeForm {
    Q_OBJECT
public:
    explicit TsupervisorTypeForm(QWidget* parent = nullptr);
};
