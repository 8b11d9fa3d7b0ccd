#pragma once

#include "FrmBaseBill.h"

class QAction;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QWidget;

// "项目管理": the record editor of registered projects, over the projects a
// search found, with the project's draw result below. A project with a
// result is no longer changed or deleted here; an archived one is read-only
// and is not drawn for again.
class TProjectBillForm : public TBaseBillForm {
    Q_OBJECT
public:
    // The projects of a search (the model's rows, in its order), at row.
    TProjectBillForm(QWidget* parent, BoundTableModel* projects, int row);

    QAction* btnSign = nullptr;
    QAction* btnDraw = nullptr;
    QAction* btnArchive = nullptr;
    QAction* mniDeleteExpert = nullptr;
    QPushButton* btnShow = nullptr;

    QTabWidget* pgcMain = nullptr;
    QWidget* tsBase;
    QWidget* tsDetail;
    QWidget* tsMemo;
    // 基本信息
    QLineEdit* edtBillID;
    QLineEdit* edtProJectName;
    QDateEdit* dtpEditDate;
    QDateEdit* dtpPBBeginDate;
    QTimeEdit* dtpPBENDDate;
    QLineEdit* edtProjcetUnit;
    // 详细信息
    QLineEdit* edtProBM;
    QLineEdit* edtPROBMNO;
    QLineEdit* edtZBHZBM;
    QLineEdit* edtZBHZNO;
    QLineEdit* edtZBFS;
    QLineEdit* edtTZXZ;
    QLineEdit* edtKBDD;
    QLineEdit* edtXMSSD;
    QLineEdit* edtJBRName;
    QLineEdit* edtJBRID;
    QLineEdit* edtJbrtel;
    QLineEdit* edtZdpm;
    // 项目备注
    QPlainTextEdit* mmoMEMO;

    // Whether the current project is archived.
    bool archived() const;

public slots:
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnSaveClick() override;
    void btnPrintClick() override;
    void btnSignClick();
    void btnDrawClick();
    void btnArchiveClick();
    void btnShowClick();
    void mniDeleteExpertClick();
    void openExpert(int detailRow);

protected:
    void updateStates(RecordState state) override;

private:
    void buildBasePage();
    void buildDetailPage();
    void buildMemoPage();
    void buildDetailGrid();
    QLineEdit* box(QWidget* page, const QString& caption, const QString& field);
    QVariant currentValue(const QString& field) const;
    // Refuses with the message while the project has draw result rows.
    bool refusedForResult(const QString& message);
    // The time gate of the draw record and the sign-in sheet.
    bool tooEarlyToPrint();
    // The buttons and boxes an archived project locks, set for the current
    // project and state.
    void applyLock();
    void showTime();
    bool storeTime(int row);
    void applyDetailVisibility();

    bool loadingTime_ = false;
    // At first only the mobile number shows; the toggle then shows or hides
    // the name and both telephones together.
    bool namesShown_ = false;
    bool mobileShown_ = true;
};
