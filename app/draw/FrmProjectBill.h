#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "项目管理": the record editor of registered projects.
// (placeholder: the window is being built)
class TProjectBillForm : public QDialog {
    Q_OBJECT
public:
    TProjectBillForm(QWidget* parent, BoundTableModel* projects, int row);
};
