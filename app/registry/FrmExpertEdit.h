#pragma once

#include "BoundSql.h"
#include "DMExpert.h"
#include "FrmBaseEdit.h"

class PhotoBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class SqlListModel;

// "专家资料编辑": one expert's record, evaluation data, résumé and projects.
// Mode 0 edits the whole register (its opener then adds a record), mode 1
// the experts a search found, at the one chosen, mode 2 one expert.
class TExpertEditForm : public TBaseEditForm {
    Q_OBJECT
public:
    // condition selects the record set of mode 1; number is the expert to
    // show first (modes 1 and 2).
    TExpertEditForm(QWidget* parent, int mode, const BoundSql& condition = {},
                    const QString& number = {});

    int mode() const { return mode_; }

    QTabWidget* pgcMain;
    QWidget* tsBase;
    QWidget* tsEvaluation;
    QWidget* tsResume;
    QWidget* tsProjects;
    // 专家基本资料
    QLineEdit* edtExpertName;
    QDateEdit* edtBirthday;
    QComboBox* cbbSex;
    QLineEdit* edtIDcard;
    QComboBox* cbbXL;
    QLineEdit* edtEmployer;
    QPushButton* btnSelectUnit;
    QLineEdit* edtSchool;
    QLineEdit* edtTel;
    QLineEdit* edtMobile;
    QLineEdit* edtTel2;
    QComboBox* cbbTitle;
    QLineEdit* edtDuty;
    QLineEdit* edtEmail;
    QLineEdit* edtAddress;
    PhotoBox* imgPhoto;
    QPushButton* btnLoadPhoto;
    QCheckBox* chkEnabled;
    // 专家评标资料
    QComboBox* cbbSpecialty;
    QComboBox* cbbSpecialtyClass;
    QLineEdit* edtYear;
    QLineEdit* edtCertified[3];
    QLineEdit* edtCertifiedNO[3];
    QLineEdit* edtCity;
    QPushButton* btnSelectCity;
    QLabel* lblNote;
    QTableView* dbgrdhLinks;
    QPushButton* btnAddLink;
    QPushButton* btnEditLink;
    QPushButton* btnDeleteLink;
    // 专家简历
    QPlainTextEdit* mmoJL;
    // 专家参与项目
    QTableView* dbgrdhProjects;

    SqlListModel* links() const { return links_; }
    SqlListModel* projects() const { return projects_; }
    // The stored number of the current expert; empty before its first save.
    QString currentNumber() const;

public slots:
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnPrintClick() override;
    void btnLoadPhotoClick();
    void btnSelectUnitClick();
    void btnSelectCityClick();
    void btnAddLinkClick();
    void btnEditLinkClick();
    void btnDeleteLinkClick();

private:
    void buildBasePage();
    void buildEvaluationPage();
    void buildResumePage();
    void buildProjectsPage();
    bool validate();
    bool derive(int row);
    void reloadDetails();
    // Writes a photograph loaded since the last save.
    void storePhoto();
    // The number the link buttons need; empty after the message.
    QString numberForLinks();
    // The specialty chosen in the picker, or -1.
    int pickSpecialty();
    void showLinkResult(TDataModuleExpert::LinkResult result, const QString& error);
    void stop(const QString& message, QWidget* page, QWidget* box);
    // A picker's choice into a box of the record.
    void takeChoice(QLineEdit* box, const QString& choice);

    int mode_;
    TDataModuleExpert experts_;
    SqlListModel* links_;
    SqlListModel* projects_;
    QString photoName_;
    bool photoPending_ = false;
    // Mode 0: the experts added in this window.
    QStringList added_;
};
