#include "AdminSupport.h"

#include "AppHome.h"
#include "ConfigIni.h"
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
    const QString type = ConfigIni::readString("Login", "DBType", "1");
    dm.setDbType(type == "0" ? "0" : "1");
    if (type != "0")
        return dm.OpenAccessDatabase("\\mdf\\db.sqlite");
    QString error;
    if (dm.OpenServerDatabase(AppHome::path("conn.udl"), &error))
        return true;
    *err += QStringLiteral("连接数据库失败：%1\n").arg(error);
    return false;
}

QString toolUser() {
    const QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? QStringLiteral("panelpick-admin")
                           : QStringLiteral("panelpick-admin (%1)").arg(login);
}
