// The message program: sends the text message of one project (its number
// the only argument) to the project's drawn experts. It lives in the sms/
// folder below the program's, whose home it shares.
#include "DMsys.h"
#include "DesktopServicesOpener.h"
#include "FrmSmsService.h"
#include "QtChinese.h"
#include "Services.h"
#include "SmsServiceDatabase.h"
#include "WidgetPromptService.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PANELPICK_HOME"))
        qputenv("PANELPICK_HOME",
                QDir(QApplication::applicationDirPath() + "/..").absolutePath().toLocal8Bit());
    QtChinese::install(app);
    WidgetPromptService prompt;
    DesktopServicesOpener desktop;
    Services::setPrompt(&prompt);
    Services::setDesktop(&desktop);
    QApplication::setApplicationName("Panelpick");

    int rc = 0;
    const QString billID = QApplication::arguments().value(1);
    TSysDM dataModule;
    QString which, error;
    if (billID.isEmpty()) {
        prompt.error(QStringLiteral("用法：smsservice 项目编号"));
        rc = 2;
    } else if (!SmsServiceDatabase::open(dataModule, &which, &error)) {
        prompt.error(QStringLiteral("连接数据库失败：%1").arg(error));
        rc = 1;
    } else {
        TFormSmsService window(nullptr, billID);
        window.setToolTip(which);
        window.show();
        rc = QApplication::exec();
    }
    Services::setPrompt(nullptr);
    Services::setDesktop(nullptr);
    return rc;
}
