#pragma once

#include "AgencyDrawSession.h"
#include "SelfClosingDialog.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "代理机构抽取": draws a bidding agency of one project category for the
// project wizard. "开始随机" spins over the category's agencies, "抽取代理"
// takes the one shown (on the audit trail), "退出" hands it to the wizard.
// No close box: the window is left through "退出" only.
class TDLRandomForm : public SelfClosingDialog {
    Q_OBJECT
public:
    // billID as the wizard has it at this moment, empty before the project is saved.
    TDLRandomForm(QWidget* parent, const QString& billID);
    // The agency drawn; empty unless the window closed through "退出".
    QString result() const { return result_; }

    QComboBox* cbbPrjType;  // project category
    QListWidget* lstAgency; // the category's agencies (not shown)
    QLineEdit* edtAgency;   // the agency under the cursor
    QPushButton* btnStart;  // 开始随机
    QPushButton* btnPick;   // 抽取代理
    QPushButton* btnExit;   // 退出
    QPushButton* btnPrint;  // 打印结果 (not shown)

    const AgencyDrawSession& session() const { return session_; }

public slots:
    void cbbPrjTypeChange();
    void btnStartClick();
    void btnPickClick();
    void btnExitClick();

private:
    AgencyDrawSession session_;
    QString result_;
};
