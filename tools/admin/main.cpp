#include "AdminCommand.h"
#include "AdminReports.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    if (adminWritesPdf(arguments)) {
        // A PDF's fonts need a GUI application; the tool shows nothing, so
        // it never needs a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QString out, err;
    const int rc = runAdmin(app->arguments().mid(1), &out, &err);
    fputs(out.toUtf8().constData(), stdout);
    fputs(err.toUtf8().constData(), stderr);
    return rc;
}
