#include "DesktopServicesOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopServicesOpener::open(const QString& path) {
    // A web address as it is, anything else as a file.
    const QUrl url = path.contains("://") ? QUrl(path) : QUrl::fromLocalFile(path);
    return QDesktopServices::openUrl(url);
}
