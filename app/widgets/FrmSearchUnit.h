#pragma once

#include "FrmNamePicker.h"

// "单位查询, 双击单位选择返回": the unit picker. A double-click on a unit
// chooses it and closes; the caller reads the choice afterwards:
//
//     TSearchUnitForm picker(this);
//     picker.exec();
//     if (picker.chosen())
//         use(picker.unitName());
class TSearchUnitForm : public TNamePickerForm {
    Q_OBJECT
public:
    explicit TSearchUnitForm(QWidget* parent = nullptr);

    QString unitName() const { return choice(); }
};
