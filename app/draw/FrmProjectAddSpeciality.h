#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

// "项目抽取评标专业设置": the demand of one project, which classes and
// evaluation specialties it needs and how many experts of each. Every add
// and delete is written at once; a head-count changed in the grid is written
// when the row is left or the window closes.
class TFormProjectAddSpeciality : public QDialog {
    Q_OBJECT
public:
    TFormProjectAddSpeciality(QWidget* parent, const QString& billID);

    QComboBox* cbbClass;
    QLineEdit* edtSpecialty;         // pr_id of the specialty
    QLabel* lblSpecialty;            // its display text
    QPushButton* btnSelectSpecialty; // 选择专业[F3]
    QSpinBox* spnCount;
    QPushButton* btnAdd;
    QPushButton* btnDelete; // 删除选中
    QPushButton* btnExit;
    QTableView* dbgrdh;

    // Grid columns.
    enum Column { ColClass, ColSpecialty, ColCount, ColCandidates };
    QStandardItemModel* qry() const { return qry_; }

public slots:
    // Opens the specialty picker; a choice fills the box and its label.
    void pickSpecialty();
    void btnAddClick();
    void btnDeleteClick();
    void btnExitClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing by the title bar or Escape still writes a pending head-count.
    void done(int result) override;

private:
    void reload();
    // Writes the head-count edited in the grid, if any; false when it was
    // refused (the row shows the stored count again).
    bool postPendingEdit();
    void classChanged();

    QString billID_;
    QStandardItemModel* qry_;
    int pendingRow_ = -1;
    bool loading_ = false;
    bool exiting_ = false;
};
