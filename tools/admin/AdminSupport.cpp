/*
 * Sets up the tool's process-wide services for one command and opens its database. A ToolServices
 * must stay alive while the command runs, because its destructor removes the prompt and waiter it
 * installed.
 */
#include "AdminSupport.h"

#include "DMsys.h"
#include "Services.h"

ToolServices::ToolServices(QString* err) : prompt_(err) {
    Services::setPrompt(&prompt_);
    Services::setWaiter(&noWait_);
}

ToolServices::~ToolServices() {
    Services::setPrompt(nullptr);
    Services::setWaiter(nullptr);
}

bool openToolDatabase(TSysDM& dm, QString* err) {
    QString where, error;
    if (dm.OpenConfiguredDatabase(&where, &error))
        return true;
    // A desktop file that would not open has been shown through the prompt.
    if (dm.dbType() == "0")
        *err += QStringLiteral("连接数据库失败：%1\n").arg(error);
    return false;
}

// An empty USER gives the bare tool name; otherwise the login follows in parentheses.
QString toolUser() {
    const QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? QStringLiteral("panelpick-admin")
                           : QStringLiteral("panelpick-admin (%1)").arg(login);
}
