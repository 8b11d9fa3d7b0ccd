#include "ModalProbe.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

QString ModalProbe::captionOpenedBy(const std::function<void()>& action,
                                    const std::function<void(QWidget*)>& inspect) {
    QString caption;
    bool done = false;
    QPointer<QWidget> before = QApplication::activeModalWidget();
    // Polls until the action's window is up, so that a window that opens
    // after a question or two is caught as well.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (done || !modal || modal == before)
            return;
        done = true;
        caption = modal->windowTitle();
        if (inspect)
            inspect(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    poll.start();
    action();
    done = true;
    poll.stop();
    return caption;
}
