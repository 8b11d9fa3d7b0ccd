#include "DMSmsService.h"

#include "AppHome.h"
#include "DataLink.h"
#include "DbEngine.h"
#include "DesktopOpener.h"
#include "PromptService.h"
#include "Services.h"

TDMSMS* DMSMS = nullptr;

TDMSMS::TDMSMS(QObject* parent) : QObject(parent) {
    if (!DMSMS)
        DMSMS = this;
}

TDMSMS::~TDMSMS() {
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
    if (DMSMS == this)
        DMSMS = nullptr;
}

QSqlDatabase TDMSMS::con() const {
    return QSqlDatabase::database(kConnectionName, false);
}

bool TDMSMS::configure() {
    configured_ = false;
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
    const QString path = AppHome::path(kDataLink);
    QString error;
    const std::optional<DataLink> link = DataLink::fromFile(path, &error);
    if (!link) {
        Services::prompt().info(kFailedText);
        Services::desktop().open(path);
        return false;
    }
    // The connection is the message program's; it is set up here as the
    // link says, but never opened, so a driver this machine lacks is no fault.
    const QString driver =
        link->engine() == DbEngine::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QODBC");
    if (QSqlDatabase::isDriverAvailable(driver)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, kConnectionName);
        link->configure(db);
    }
    configured_ = true;
    return true;
}
