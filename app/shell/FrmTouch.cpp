/*
 * Builds the frameless entry screen and keeps the database choice. At construction it reads DBType
 * and opens either the desktop database or the server link; the hidden radio buttons switch
 * between them while running, and closing the screen writes the choice back. Each picture button
 * goes through enterAfterLogin, which hides the screen and runs the login, then the opener. The
 * openers and the login runner get defaults in the constructor, and setters can replace them
 * before the screen is shown.
 */
#include "FrmTouch.h"

#include "AppHome.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "DesktopOpener.h"
#include "FrmLogin.h"
#include "PromptService.h"
#include "RightCheck.h"
#include "Services.h"
#include "WindowDragger.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kBlue = QStringLiteral("#1f5fa8");
const QString kDesktopDatabase = QStringLiteral("\\mdf\\db.sqlite");

// The parent only supplies the style for the standard icon. The button is made without a parent,
// and the layout it is added to adopts it.
QPushButton* pictureButton(const QString& caption, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* b = new QPushButton(parent->style()->standardIcon(icon), caption);
    b->setIconSize(QSize(48, 48));
    b->setMinimumSize(180, 140);
    b->setStyleSheet("QPushButton{font-size:20px;background:white;border:2px solid " + kBlue +
                     ";border-radius:10px;} QPushButton:hover{background:#e8f0fb;}");
    return b;
}

// Runs the login dialog modally. Both results are read only after exec() returns: endProgram from
// programEndRequested, and the return value from succeeded.
bool runLoginWindow(QWidget* parent, bool* endProgram) {
    TLoginForm login(parent);
    login.exec();
    *endProgram = login.programEndRequested();
    return login.succeeded();
}

} // namespace

TFormTouch::TFormTouch(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("进入主界面"));
    // With no window frame there is no system title bar, so the minimize button and the
    // WindowDragger handles below do the minimizing and moving.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName("FormTouch");

    auto* titlePanel = new QWidget;
    titlePanel->setObjectName("titlePanel");
    titlePanel->setStyleSheet("#titlePanel{background:" + kBlue + ";}");
    auto* title = new QLabel(QStringLiteral("Panelpick 评标专家抽取系统"));
    title->setStyleSheet("color:white;font-size:26px;font-weight:bold;");
    btnMinimize = new QPushButton("-");
    btnMinimize->setFixedSize(32, 32);
    btnMinimize->setStyleSheet("color:white;font-size:20px;border:none;");
    auto* titleRow = new QHBoxLayout(titlePanel);
    titleRow->setContentsMargins(20, 12, 12, 12);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(btnMinimize, 0, Qt::AlignTop);

    btnExpert = pictureButton(QStringLiteral("专家查询"), QStyle::SP_FileDialogContentsView, this);
    btnExpert->setObjectName("btnExpert");
    btnProject = pictureButton(QStringLiteral("项目抽取"), QStyle::SP_FileDialogDetailedView, this);
    btnProject->setObjectName("btnProject");
    btnManger = pictureButton(QStringLiteral("系统管理"), QStyle::SP_ComputerIcon, this);
    btnManger->setObjectName("btnManger");
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(40, 40, 40, 40);
    buttonRow->setSpacing(30);
    buttonRow->addWidget(btnExpert);
    buttonRow->addWidget(btnProject);
    buttonRow->addWidget(btnManger);

    rbAccess = new QRadioButton("ACCESS");
    rbSQL = new QRadioButton("MSSQL");
    // The radio buttons stay hidden but still hold the database choice: chooseDatabase checks one
    // of them, and closeEvent reads rbSQL.
    rbAccess->setVisible(false);
    rbSQL->setVisible(false);

    auto* bottomPanel = new QWidget;
    bottomPanel->setObjectName("bottomPanel");
    bottomPanel->setStyleSheet(
        "#bottomPanel{background:" + kBlue +
        ";} QPushButton{color:white;border:1px solid white;padding:4px 14px;}");
    btnHelp = new QPushButton(QStringLiteral("帮助文档"));
    btnExit = new QPushButton(QStringLiteral("退出系统"));
    auto* bottomRow = new QHBoxLayout(bottomPanel);
    bottomRow->setContentsMargins(20, 8, 20, 8);
    bottomRow->addWidget(rbAccess);
    bottomRow->addWidget(rbSQL);
    bottomRow->addStretch();
    bottomRow->addWidget(btnHelp);
    bottomRow->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titlePanel);
    layout->addLayout(buttonRow);
    layout->addWidget(bottomPanel);
    setStyleSheet("#FormTouch{background:#f4f7fb;border:1px solid " + kBlue + ";}");

    auto* dragger = new WindowDragger(this);
    dragger->addHandle(titlePanel);
    dragger->addHandle(bottomPanel);

    connect(btnExpert, &QPushButton::clicked, this, &TFormTouch::btnExpertClick);
    connect(btnProject, &QPushButton::clicked, this, &TFormTouch::btnProjectClick);
    connect(btnManger, &QPushButton::clicked, this, &TFormTouch::btnMangerClick);
    connect(btnHelp, &QPushButton::clicked, this, &TFormTouch::btnHelpClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnMinimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(rbAccess, &QRadioButton::clicked, this, &TFormTouch::rbAccessClick);
    connect(rbSQL, &QRadioButton::clicked, this, &TFormTouch::rbSQLClick);

    // Until the setters are called, each button only calls ShowNotYetAvailable with its caption.
    // The login runner defaults to the modal login dialog.
    openExpertSearch_ = [](QWidget*) { ShowNotYetAvailable(QStringLiteral("专家查询")); };
    openProjectWizard_ = [](QWidget*) { ShowNotYetAvailable(QStringLiteral("项目抽取")); };
    openMainWindow_ = [](QWidget*) { ShowNotYetAvailable(QStringLiteral("系统管理")); };
    runLogin_ = runLoginWindow;

    // The window is sized to its layout first, so rect() already has its final size when the
    // window is centred on the primary screen's available area.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    chooseDatabase();
}

void TFormTouch::chooseDatabase() {
    // Any DBType other than "0" selects the desktop database, including the default "1" used when
    // the key is missing. Only the desktop path sets databaseOpened_, which main checks.
    const QString type = ConfigIni::readString("Login", "DBType", "1");
    SysDM->setDbType(type);
    if (type != "0") {
        rbAccess->setChecked(true);
        databaseOpened_ = SysDM->OpenAccessDatabase(kDesktopDatabase);
    } else {
        rbSQL->setChecked(true);
        openServerDatabase();
    }
}

void TFormTouch::openServerDatabase() {
    const QString link = AppHome::path("conn.udl");
    QString error;
    // On failure the user is told, and the connection file itself is opened with the desktop
    // service so that it can be configured. The message asks for a restart afterwards.
    if (!SysDM->OpenServerDatabase(link, &error)) {
        Services::prompt().info(
            QStringLiteral("连接数据库失败，请点击数据配置按纽配置数据库,成功后重新启动应用程序"));
        Services::desktop().open(link);
    }
}

void TFormTouch::rbAccessClick() {
    SysDM->setDbType("1");
    // The current connection is closed before the other database is opened.
    SysDM->CloseConnection();
    databaseOpened_ = SysDM->OpenAccessDatabase(kDesktopDatabase);
}

void TFormTouch::rbSQLClick() {
    SysDM->setDbType("0");
    SysDM->CloseConnection();
    openServerDatabase();
}

void TFormTouch::closeEvent(QCloseEvent* event) {
    // A checked rbSQL writes "0" and anything else writes "1", so the next start opens the same
    // kind of database.
    const QString type = rbSQL->isChecked() ? "0" : "1";
    ConfigIni::writeString("Login", "DBType", type);
    SysDM->setDbType(type);
    QWidget::closeEvent(event);
}

void TFormTouch::enterAfterLogin(const std::function<void()>& target) {
    hide();
    // While the entry screen is hidden, the windows of the working area are
    // dialogs over it, which Qt does not count as windows that keep the
    // program running: closing a message box in one of them would end the
    // program. Only the entry screen (or the login's own close) ends it.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    bool endProgram = false;
    const bool loggedIn = runLogin_(this, &endProgram);
    if (endProgram) {
        // On the end path the flag is restored before close(), so closing the entry screen falls
        // under the normal last-window rule again.
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
        close();
        QCoreApplication::quit();
        return;
    }
    if (loggedIn)
        target();
    // The screen comes back whether the login failed or the target returned. The flag is restored
    // only after that, so a visible window exists when the rule applies again.
    show();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
}

void TFormTouch::btnExpertClick() {
    enterAfterLogin([this] {
        // Only the expert search checks a right here. The check runs after the login, so it
        // applies to the user who just logged in.
        if (CheckRight("chkexcept"))
            openExpertSearch_(this);
    });
}

void TFormTouch::btnProjectClick() {
    enterAfterLogin([this] { openProjectWizard_(this); });
}

void TFormTouch::btnMangerClick() {
    enterAfterLogin([this] { openMainWindow_(this); });
}

void TFormTouch::btnHelpClick() {
    // Opens the help page under the application home with the desktop service; no login is needed.
    Services::desktop().open(AppHome::path("help/index.html"));
}
