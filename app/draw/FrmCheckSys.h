#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "抽取系统检查": the last pool query with its values and the draw result.
// (placeholder: the window is being built)
class TCheckSysForm : public QDialog {
    Q_OBJECT
public:
    explicit TCheckSysForm(QWidget* parent);
};
