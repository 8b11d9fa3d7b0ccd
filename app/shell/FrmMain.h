#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

// The management console: a tool bar of the register's and the projects'
// windows, the system menu and a status bar with the user and the date.
// Every function checks the user's right at the click and opens its window
// modally; closing the console returns to the entry screen.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    // Shows the console over parent and returns when it has been closed.
    static void run(QWidget* parent);

    QToolBar* tlbMain;
    QAction* btnTbtnRD;
    QAction* btnOut;
    QAction* btnOutList;
    QAction* btnInList;
    QAction* btnStock;
    QAction* btntitle;
    QAction* btnUnit;
    QAction* btnCYY;
    QAction* btnZB;
    QAction* btnDL;
    QAction* btnTZ;
    QAction* btn3;
    QAction* btnSMS;
    QAction* btn4;
    QAction* btnexit;
    QAction* btnIn;

    QMenu* mnuSystem;
    QAction* mniUserManager;
    QAction* mniSetParam;
    QAction* mniAbout;
    QAction* mniWebSite;
    QAction* mniLog;
    QMenu* mnuBaseData;
    QAction* mniSpecialtyClass;
    QAction* mniSpecialty;
    QAction* mniTitle;
    QAction* mniSpecialtyKind;
    QAction* mniExpertData;
    QMenu* mnuSupervisor;
    QAction* mniSupervisorLibrary;
    QAction* mniSupervisorType;

    QLabel* lblUser;
    QLabel* lblToday;

    // The address "访问开发者网站" opens.
    static QString makerSite();

public slots:
    void btnOutClick();
    void btnOutListClick();
    void btnInListClick();
    void btnStockClick();
    void btntitleClick();
    void btnUnitClick();
    void btnCYYClick();
    void btnZBClick();
    void btnDLClick();
    void btnTZClick();
    void btn3Click();
    void btnSMSClick();
    void btn4Click();
    void btnInClick();
    void mniUserManagerClick();
    void mniSetParamClick();
    void mniAboutClick();
    void mniWebSiteClick();
    void mniSpecialtyKindClick();
    void mniSupervisorTypeClick();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};
