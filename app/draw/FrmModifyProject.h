#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;

// "抽取条件修改": the three draw conditions of a project without a result:
// the experts' city, the days within which experts drawn elsewhere are left
// out, and how many experts of one employer may sit.
class TFormModifyProject : public QDialog {
    Q_OBJECT
public:
    TFormModifyProject(QWidget* parent, const QString& billID);

    QLineEdit* edtCity; // read-only, chosen with 选择
    QPushButton* btnSelectCity;
    QLineEdit* edtGapDay;   // digits only
    QSpinBox* spnNum3;      // 0..5
    QPushButton* btnModify; // 确定修改
    QPushButton* btnCancel; // 取消修改

public slots:
    void btnSelectCityClick();
    void btnModifyClick();

private:
    void fill();

    QString billID_;
};
