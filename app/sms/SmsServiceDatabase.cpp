#include "SmsServiceDatabase.h"

#include "AppHome.h"
#include "DMsys.h"

#include <QFileInfo>

bool SmsServiceDatabase::open(TSysDM& dm, QString* which, QString* error) {
    which->clear();
    const QString smsLink = AppHome::path("sms.udl");
    if (QFileInfo::exists(smsLink)) {
        QString linkError;
        dm.setDbType("0");
        if (dm.OpenServerDatabase(smsLink, &linkError)) {
            *which = smsLink;
            return true;
        }
        // The delivered link names a server this office may never have set
        // up; the projects are in the program's own database all the same.
        *which = QStringLiteral("%1 无法连接（%2），改用程序的数据库。").arg(smsLink, linkError);
        dm.CloseConnection();
    }
    QString where;
    if (dm.OpenConfiguredDatabase(&where, error)) {
        *which += where;
        return true;
    }
    if (dm.dbType() != "0")
        *error = QStringLiteral("无法打开数据库 %1").arg(where);
    return false;
}
