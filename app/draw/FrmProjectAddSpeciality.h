#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "项目抽取评标专业设置": the demand of one project.
// (placeholder: the window is being built)
class TFormProjectAddSpeciality : public QDialog {
    Q_OBJECT
public:
    TFormProjectAddSpeciality(QWidget* parent, const QString& billID);
};
