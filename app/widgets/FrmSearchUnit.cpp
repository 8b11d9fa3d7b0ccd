/*
 * Sets up the unit picker: UnitQuery::search fills it, and the UnitName column is both shown and
 * returned as the choice.
 */
#include "FrmSearchUnit.h"

#include "UnitQuery.h"

TSearchUnitForm::TSearchUnitForm(QWidget* parent)
    : TNamePickerForm(parent, QStringLiteral("单位查询, 双击单位选择返回"),
                      QStringLiteral("单位名称："), &UnitQuery::search, "UnitName",
                      {{"UnitName", QStringLiteral("单位名称")}}, QSize(560, 560)) {}
