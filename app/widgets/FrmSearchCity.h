#pragma once

#include "FrmNamePicker.h"

// "城市查询, 双击城市选择返回": the city picker. A double-click on a city
// chooses it and closes; the caller reads the choice afterwards:
//
//     TSearchCityForm picker(this);
//     picker.exec();
//     if (picker.chosen())
//         use(picker.city());
class TSearchCityForm : public TNamePickerForm {
    Q_OBJECT
public:
    explicit TSearchCityForm(QWidget* parent = nullptr);

    QString city() const { return choice(); }
};
