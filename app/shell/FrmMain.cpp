/*
 * The main console: a toolbar and menus whose actions open maintenance, search and settings
 * windows modally, most after a right check, and a status bar showing the current user and today's
 * date. `run()` shows the console as an application-modal top-level window and blocks in a local
 * event loop until `closeEvent` accepts a close and emits `closed`. Each child window is created
 * on the stack inside `openModal`, so it is freed as soon as its `exec` returns. Some toolbar
 * actions and two whole menus start hidden while keeping their connections.
 */
#include "FrmMain.h"

#include "Clock.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "DesktopOpener.h"
#include "FrmAbout.h"
#include "FrmCity.h"
#include "FrmDLSearch.h"
#include "FrmExpertSearch.h"
#include "FrmProjectSearch.h"
#include "FrmProjectTouch.h"
#include "FrmPwEdit.h"
#include "FrmSMS.h"
#include "FrmSMSSocket.h"
#include "FrmSpecialtClassEdit.h"
#include "FrmSpecialty.h"
#include "FrmSpecialtyClass.h"
#include "FrmStr.h"
#include "FrmSupervisorType.h"
#include "FrmTZ.h"
#include "FrmTitle.h"
#include "FrmUnit.h"
#include "FrmZB.h"
#include "PromptService.h"
#include "RightCheck.h"
#include "Services.h"
#include "SetParamFrm.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Opens a window modally and frees it when it has closed.
template <typename Window, typename... Args> void openModal(QWidget* owner, Args&&... args) {
    // Extra arguments follow the owner into the window's constructor, for example the empty
    // `QStringList` the SMS actions pass.
    Window window(owner, std::forward<Args>(args)...);
    window.exec();
}

} // namespace

QString TMainForm::makerSite() {
    return QStringLiteral("https://panelpick.org");
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Panelpick "));
    resize(1100, 700);

    tlbMain = addToolBar(QStringLiteral("工具栏"));
    tlbMain->setMovable(false);
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlbMain->setStyleSheet(
        QStringLiteral("QToolButton { min-width: 64px; min-height: 40px; padding: 4px 6px; }"));
    // Returns the action so that each one can be kept in a member. Hidden actions stay in the
    // toolbar but are not shown.
    auto add = [this](const QString& caption, bool visible = true) {
        QAction* a = tlbMain->addAction(caption);
        a->setVisible(visible);
        return a;
    };
    btnTbtnRD = add(QStringLiteral("新建专家"), false);
    btnOut = add(QStringLiteral("专家管理"));
    btnOutList = add(QStringLiteral("项目管理"));
    btnInList = add(QStringLiteral("参评专业"));
    btnStock = add(QStringLiteral("行业维护"));
    btntitle = add(QStringLiteral("职称维护"));
    btnUnit = add(QStringLiteral("单位维护"));
    btnCYY = add(QStringLiteral("常用语"));
    btnZB = add(QStringLiteral("招标方式"));
    btnDL = add(QStringLiteral("代理机构"));
    btnTZ = add(QStringLiteral("投资性质"));
    btn3 = add(QStringLiteral("城市维护"));
    btnSMS = add(QStringLiteral("短信群发"), false);
    btn4 = add(QStringLiteral("初始化"));
    btnexit = add(QStringLiteral("返 回"));
    btnIn = add(QStringLiteral("新建项目"), false);
    btnIn->setToolTip(QStringLiteral("建立项目，保存后即可随机抽取专家"));

    mnuSystem = menuBar()->addMenu(QStringLiteral("系统设置"));
    mniUserManager = mnuSystem->addAction(QStringLiteral("用户管理设置"));
    mniSetParam = mnuSystem->addAction(QStringLiteral("设置系统参数"));
    mniAbout = mnuSystem->addAction(QStringLiteral("关于"));
    mniWebSite = mnuSystem->addAction(QStringLiteral("访问开发者网站"));
    mniLog = mnuSystem->addAction(QStringLiteral("日志"));
    mnuBaseData = menuBar()->addMenu(QStringLiteral("基础数据录入"));
    // Hiding a menu's own action hides the whole menu; its items remain connected below.
    mnuBaseData->menuAction()->setVisible(false);
    mniSpecialtyClass = mnuBaseData->addAction(QStringLiteral("参评专业维护"));
    mniSpecialty = mnuBaseData->addAction(QStringLiteral("专家专业维护"));
    mniTitle = mnuBaseData->addAction(QStringLiteral("职称资料维护"));
    mniSpecialtyKind = mnuBaseData->addAction(QStringLiteral("专业类别维护"));
    mniSpecialtyKind->setVisible(false);
    mniExpertData = mnuBaseData->addAction(QStringLiteral("专家资料维护"));
    mnuSupervisor = menuBar()->addMenu(QStringLiteral("监委库管理"));
    mnuSupervisor->menuAction()->setVisible(false);
    mniSupervisorLibrary = mnuSupervisor->addAction(QStringLiteral("监委库管理"));
    mniSupervisorType = mnuSupervisor->addAction(QStringLiteral("监督行业维护"));

    auto* welcome =
        new QLabel(QStringLiteral("<div style='color:#1f5fa8;font-size:26pt;"
                                  "font-weight:bold'>Panelpick 评标专家抽取系统</div>"
                                  "<p style='color:#555;font-size:12pt'>"
                                  "专家库、参评专业与基础资料的维护，请从上方工具栏进入。"
                                  "</p>"),
                   this);
    welcome->setAlignment(Qt::AlignCenter);
    setCentralWidget(welcome);

    lblUser = new QLabel(QStringLiteral("用户名：") + SysDM->currentUser(), this);
    // The office's own short date form, whatever the machine's locale.
    lblToday = new QLabel(QStringLiteral("今天是：") +
                              QLocale(QLocale::Chinese, QLocale::China)
                                  .toString(Services::clock().now().date(), QLocale::ShortFormat),
                          this);
    lblUser->setMinimumWidth(220);
    statusBar()->addWidget(lblUser);
    // Stretch factor 1 gives the date label all the remaining width of the status bar.
    statusBar()->addWidget(lblToday, 1);

    connect(btnOut, &QAction::triggered, this, &TMainForm::btnOutClick);
    connect(btnOutList, &QAction::triggered, this, &TMainForm::btnOutListClick);
    connect(btnInList, &QAction::triggered, this, &TMainForm::btnInListClick);
    connect(btnStock, &QAction::triggered, this, &TMainForm::btnStockClick);
    connect(btntitle, &QAction::triggered, this, &TMainForm::btntitleClick);
    connect(btnUnit, &QAction::triggered, this, &TMainForm::btnUnitClick);
    connect(btnCYY, &QAction::triggered, this, &TMainForm::btnCYYClick);
    connect(btnZB, &QAction::triggered, this, &TMainForm::btnZBClick);
    connect(btnDL, &QAction::triggered, this, &TMainForm::btnDLClick);
    connect(btnTZ, &QAction::triggered, this, &TMainForm::btnTZClick);
    connect(btn3, &QAction::triggered, this, &TMainForm::btn3Click);
    connect(btnSMS, &QAction::triggered, this, &TMainForm::btnSMSClick);
    connect(btn4, &QAction::triggered, this, &TMainForm::btn4Click);
    // Exit goes through `closeEvent`, so an accepted close also ends `run()`.
    connect(btnexit, &QAction::triggered, this, &QWidget::close);
    connect(btnIn, &QAction::triggered, this, &TMainForm::btnInClick);
    connect(mniUserManager, &QAction::triggered, this, &TMainForm::mniUserManagerClick);
    connect(mniSetParam, &QAction::triggered, this, &TMainForm::mniSetParamClick);
    connect(mniAbout, &QAction::triggered, this, &TMainForm::mniAboutClick);
    connect(mniWebSite, &QAction::triggered, this, &TMainForm::mniWebSiteClick);
    // The menu items reuse the toolbar handlers, so both paths apply the same right check.
    connect(mniSpecialtyClass, &QAction::triggered, this, &TMainForm::btnInListClick);
    connect(mniSpecialty, &QAction::triggered, this, &TMainForm::btnStockClick);
    connect(mniTitle, &QAction::triggered, this, &TMainForm::btntitleClick);
    connect(mniSpecialtyKind, &QAction::triggered, this, &TMainForm::mniSpecialtyKindClick);
    connect(mniSupervisorType, &QAction::triggered, this, &TMainForm::mniSupervisorTypeClick);
}

void TMainForm::run(QWidget* parent) {
    TMainForm window(parent);
    // Makes the console a top-level window even when it has a parent.
    window.setWindowFlag(Qt::Window);
    window.setWindowModality(Qt::ApplicationModal);
    // The entry screen is hidden meanwhile: closing the console must take
    // the user back to it, not end the program as the last window closed.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    // The loop quits only on `closed`, which is emitted only for an accepted close.
    connect(&window, &TMainForm::closed, &loop, &QEventLoop::quit);
    MaximiseOnScreen(&window);
    window.show();
    loop.exec();
    // Restores the caller's setting once the console has closed.
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The base class decides first whether the close is accepted. An ignored close emits nothing,
    // and `run()` keeps waiting.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TMainForm::btnOutClick() {
    // If `CheckRight` returns false, nothing is opened.
    if (CheckRight("chkExcept"))
        openModal<TexpertSearchForm>(this);
}

void TMainForm::btnOutListClick() {
    if (CheckRight("chkProjectM"))
        openModal<TprojectSearchForm>(this);
}

void TMainForm::btnInListClick() {
    if (CheckRight("chkBase"))
        openModal<TSpecialtyClassForm>(this);
}

void TMainForm::btnStockClick() {
    if (CheckRight("chkBase"))
        openModal<TspecialtyForm>(this);
}

void TMainForm::btntitleClick() {
    if (CheckRight("chkBase"))
        openModal<TtitleForm>(this);
}

void TMainForm::btnUnitClick() {
    if (CheckRight("chkBase"))
        openModal<TUnitForm>(this);
}

void TMainForm::btnCYYClick() {
    if (CheckRight("chkBase"))
        openModal<TStrForm>(this);
}

void TMainForm::btnZBClick() {
    if (CheckRight("chkBase"))
        openModal<TZBForm>(this);
}

void TMainForm::btnDLClick() {
    if (CheckRight("chkBase"))
        openModal<TDLSearchForm>(this);
}

void TMainForm::btnTZClick() {
    if (CheckRight("chkBase"))
        openModal<TTZform>(this);
}

void TMainForm::btn3Click() {
    if (CheckRight("chkBase"))
        openModal<TCityForm>(this);
}

void TMainForm::btnSMSClick() {
    // Reads `SMSType` from section `COMSET`. APP, which is also the default when the key is
    // absent, opens the socket window; any other value opens the other window.
    const QString kind = ConfigIni::readString("COMSET", "SMSType", "APP");
    if (kind == "APP") {
        openModal<TFormSMSSocket>(this, QStringList());
        return;
    }
    openModal<TSMSForm>(this, QStringList());
}

void TMainForm::btn4Click() {
    // Only the user named admin may initialise, and any answer other than Yes cancels.
    if (SysDM->currentUser() != "admin") {
        Services::prompt().info(QStringLiteral("只有管理员用户admin才能执行此任务!"));
        return;
    }
    if (Services::prompt().question(
            QStringLiteral("初始化将清空专家库所有专家信息及所有项目信息，无法恢复，确认吗？"),
            QStringLiteral("重要提示信息"), true, false) != PromptService::Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DataInitialiser::Outcome outcome = SysDM->InitialiseData();
    // The wait cursor is restored before any message box appears.
    QApplication::restoreOverrideCursor();
    // On failure the error text from the outcome is shown; on success the data module composes the
    // message from the outcome.
    if (!outcome.ok) {
        Services::prompt().error(
            QStringLiteral("数据初始化失败，数据未作任何改动：\n%1").arg(outcome.error));
        return;
    }
    Services::prompt().info(TSysDM::initialisedMessage(outcome));
}

void TMainForm::btnInClick() {
    // Projects are registered by the wizard only.
    openModal<TFormProjectTouch>(this);
}

void TMainForm::mniUserManagerClick() {
    if (CheckRight("ChkUserM"))
        openModal<TPwEditForm>(this);
}

void TMainForm::mniSetParamClick() {
    if (CheckRight("chkBase"))
        openModal<TfrmSetComm>(this);
}

void TMainForm::mniAboutClick() {
    openModal<TAboutForm>(this);
}

void TMainForm::mniWebSiteClick() {
    // Opens the support site through the desktop service.
    Services::desktop().open(makerSite());
}

void TMainForm::mniSpecialtyKindClick() {
    openModal<TspecialtClassEditForm>(this);
}

void TMainForm::mniSupervisorTypeClick() {
    openModal<TsupervisorTypeForm>(this);
}
