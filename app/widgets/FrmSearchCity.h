#pragma once

#include "FrmBaseList.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SqlListModel;

// "城市查询, 双击城市选择返回": the city picker. A double-click on a city
// chooses it and closes; the caller reads the choice afterwards:
//
//     TSearchCityForm picker(this);
//     if (picker.exec() == QDialog::Accepted && picker.chosen())
//         use(picker.city());
class TSearchCityForm : public TBaseListForm {
    Q_OBJECT
public:
    explicit TSearchCityForm(QWidget* parent = nullptr);

    QLabel* lblQuery;
    QLineEdit* edtQuery;
    QPushButton* btnQuery;

    // Whether a city was chosen, and which.
    bool chosen() const { return chosen_; }
    QString city() const { return city_; }

public slots:
    void btnQueryClick();
    void choose(int row);

private:
    void open(const QString& text);

    SqlListModel* qry_;
    bool chosen_ = false;
    QString city_;
};
