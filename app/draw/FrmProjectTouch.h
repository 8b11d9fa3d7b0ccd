#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "项目抽取": the wizard that registers a project and goes on to its draw.
// (placeholder: the window is being built)
class TFormProjectTouch : public QDialog {
    Q_OBJECT
public:
    explicit TFormProjectTouch(QWidget* parent = nullptr);
};
