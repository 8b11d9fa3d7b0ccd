#pragma once

#include "FrmBaseSearch.h"

class CheckBoxColumn;
class QComboBox;
class QModelIndex;
class SpecialtyKeyBox;

// "专家查询条件设定": marks the experts to be drawn first at the next draw.
// The 条件 column is ticked and unticked in place and stored at once;
// 初始化 exports the list and then clears every designation in the
// register.
class TexpertSearchSETForm : public TBaseSearchForm {
    Q_OBJECT
public:
    explicit TexpertSearchSETForm(QWidget* parent = nullptr);

    QComboBox* cbbIndustry;
    SpecialtyKeyBox* specialty;

    // Stores the designation of the expert in the cell's row.
    void setDesignated(const QModelIndex& cell, bool designated);

public slots:
    void btnQueryClick() override;
    // 初始化
    void btnInitClick();

private:
    CheckBoxColumn* conditionColumn_;
};
