#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "项目查询": finds projects; opens, deletes and exports them.
// (placeholder: the window is being built)
class TprojectSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TprojectSearchForm(QWidget* parent = nullptr);
};
