#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QWidget;

// "项目抽取": the wizard that registers a project on large controls, saves
// it and goes straight on to its draw. It is the only way a project is
// created.
class TFormProjectTouch : public QDialog {
    Q_OBJECT
public:
    explicit TFormProjectTouch(QWidget* parent = nullptr);

    // Opens the wizard modally over parent (the entry screen, the main window).
    static void run(QWidget* parent);

    QWidget* pnlTitle;
    QLabel* lblTitle;
    QTabWidget* pgcMain;
    QWidget* tsBase;
    QWidget* tsOptional;
    QWidget* tsAgency;
    // 项目基本信息
    QLineEdit* edtBillID;
    QPushButton* btnAutoCode;
    QLineEdit* edtProjectName;
    QDateEdit* dtpBeginDate;
    QTimeEdit* dtpBeginTime;
    QLineEdit* edtKBDD;
    QLineEdit* edtProjcetUnit;
    QLineEdit* edtDay;
    QLineEdit* edtCity;
    QPushButton* btnSelectCity;
    QSpinBox* spnNum3;
    QComboBox* cbbTZXZ;
    QComboBox* cbbZBFS;
    // 选填信息
    QLineEdit* edtXMSSD;
    QLineEdit* edtJBRName;
    QLineEdit* edtJbrtel;
    QLineEdit* edtJBRID;
    QLineEdit* edtZdpm;
    QLineEdit* edtProBM;
    QLineEdit* edtPROBMNO;
    QLineEdit* edtZBHZBM;
    QLineEdit* edtZBHZNO;
    // 抽取代理机构
    QLineEdit* edtDLName;
    QPushButton* btnDLRandom;
    // bottom
    QPushButton* btnNext;
    QPushButton* btnBack;

    // Whether the project has been saved.
    bool saved() const { return saved_; }
    // The prompt a box shows until it is entered; empty for other boxes.
    QString promptOf(QLineEdit* box) const { return prompts_.value(box); }

public slots:
    void btnAutoCodeClick();
    void btnSelectCityClick();
    void btnDLRandomClick();
    void btnNextClick();
    void btnBackClick();
    // Validates and registers the project; false after saying why not.
    bool save();
    // Esc leaves the way "返回" does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBasePage();
    void buildOptionalPage();
    void buildAgencyPage();
    QLineEdit* promptBox(QWidget* page, const QString& caption, const QString& prompt);
    void pickPhrase(QLineEdit* box);
    void stop(const QString& message, QWidget* box);

    QHash<QLineEdit*, QString> prompts_;
    QList<QLineEdit*> phraseBoxes_;
    bool saved_ = false;
    QString savedBillID_;
};
