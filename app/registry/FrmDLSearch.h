#pragma once

#include "FrmBaseSearch.h"

class QButtonGroup;
class QRadioButton;

// "代理机构查询": the bidding agencies by name, contact or telephone and by
// project category. 添 加 registers a new agency; a double-click opens one.
class TDLSearchForm : public TBaseSearchForm {
    Q_OBJECT
public:
    explicit TDLSearchForm(QWidget* parent = nullptr);

    // "所有" first, then the categories.
    QList<QRadioButton*> rbCategories;

    QString category() const;

public slots:
    void btnQueryClick() override;
    void btnAddClick() override;
    void openAgency(int row);

private:
    QButtonGroup* categoryGroup_;
};
