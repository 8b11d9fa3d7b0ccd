#include "DesktopServicesOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool DesktopServicesOpener::open(const QString& path) {
    // A web address as it is, anything else as a file.
    const QUrl url = path.contains("://") ? QUrl(path) : QUrl::fromLocalFile(path);
    return QDesktopServices::openUrl(url);
}

bool DesktopServicesOpener::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}
