/*
 * Sets up the common-phrase picker: PhraseQuery::search fills a grid of ID and Str, and the Str
 * value of the double-clicked row is returned.
 */
#include "FrmCYY.h"

#include "PhraseQuery.h"

TCYYForm::TCYYForm(QWidget* parent)
    : TNamePickerForm(parent, QStringLiteral("常用语查询，双击后选择返回"),
                      QStringLiteral("单位名称："), &PhraseQuery::search, "Str",
                      {{"ID", QStringLiteral("编号")}, {"Str", QStringLiteral("常用语")}},
                      QSize(560, 560)) {}
