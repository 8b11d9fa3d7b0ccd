/*
 * Checks that the message program is an executable file in the application home, then starts it
 * through the desktop service with the project number, turning either failure into a message for
 * the user.
 */
#include "SmsHandOver.h"

#include "AppHome.h"
#include "DesktopOpener.h"
#include "Services.h"

#include <QFileInfo>

QString SmsHandOver::programPath() {
    return AppHome::path(QStringLiteral("sms/smsservice"));
}

bool SmsHandOver::start(const QString& billID, QString* message) {
    const QString program = programPath();
    const QFileInfo info(program);
    // A directory or non-executable file counts as missing, so the user is told to install.
    if (!info.exists() || !info.isFile() || !info.isExecutable()) {
        *message = QStringLiteral("没有找到短信发送程序 %1，请先安装短信程序。").arg(program);
        return false;
    }
    if (!Services::desktop().startProgram(program, {billID})) {
        *message = QStringLiteral("短信发送程序 %1 无法启动。").arg(program);
        return false;
    }
    return true;
}
