/*
 * Sets up the city picker: CityQuery::search fills it, and the city column is both shown and
 * returned.
 */
#include "FrmSearchCity.h"

#include "CityQuery.h"

TSearchCityForm::TSearchCityForm(QWidget* parent)
    : TNamePickerForm(parent, QStringLiteral("城市查询, 双击城市选择返回"),
                      QStringLiteral("城市名称："), &CityQuery::search, "city",
                      {{"city", QStringLiteral("城市名称")}}, QSize(460, 560)) {}
