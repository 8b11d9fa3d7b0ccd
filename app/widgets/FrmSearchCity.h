#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "城市查询, 双击城市选择返回": the city picker.
// (placeholder: the window is being built)
class TSearchCityForm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchCityForm(QWidget* parent = nullptr);
    // Whether a city was chosen, and which.
    bool chosen() const { return chosen_; }
    QString city() const { return city_; }

private:
    bool chosen_ = false;
    QString city_;
};
