#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "抽取条件修改": the three draw conditions of a project without a result.
// (placeholder: the window is being built)
class TFormModifyProject : public QDialog {
    Q_OBJECT
public:
    TFormModifyProject(QWidget* parent, const QString& billID);
};
