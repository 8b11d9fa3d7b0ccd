/*
 * Runs a SmsRelayListener on a QThread of its own. start creates both, moves the listener over and
 * calls listen there with a blocking queued call, so the result is known before start returns.
 * stop shuts the listener down the same way, then ends and frees the thread, whose finished signal
 * deletes the listener. active_ and port_ are atomic, so any thread may read them.
 */
#include "SmsRelayServer.h"

#include "SmsRelayListener.h"

#include <QHostAddress>
#include <QThread>

namespace {

// Many phones may connect in the same moment; the system's default queue of
// connections not yet accepted is short.
constexpr int kBacklog = 256;

} // namespace

SmsRelayServer::SmsRelayServer(SmsRelayQueue* queue, QObject* parent)
    : QObject(parent), queue_(queue) {}

SmsRelayServer::~SmsRelayServer() {
    stop();
}

bool SmsRelayServer::start(quint16 port, QString* error) {
    if (isActive())
        return true;
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("SmsRelayServer"));
    // No parent: an object with a parent cannot be moved to another thread.
    listener_ = new SmsRelayListener(queue_);
    listener_->moveToThread(thread_);
    // The listener is freed on its own thread when that thread ends.
    connect(thread_, &QThread::finished, listener_, &QObject::deleteLater);
    thread_->start();
    bool listening = false;
    QString reason;
    quint16 bound = 0;
    SmsRelayListener* listener = listener_;
    // The blocking call waits until the lambda has run on the listener thread, so the locals
    // captured by reference are alive while it writes them; the thread must already be running or
    // the call would never return.
    QMetaObject::invokeMethod(
        listener,
        [listener, port, &listening, &reason, &bound] {
            listener->setListenBacklogSize(kBacklog);
            listening = listener->listen(QHostAddress::Any, port);
            if (listening)
                bound = listener->serverPort();
            else
                reason = listener->errorString();
        },
        Qt::BlockingQueuedConnection);
    // Quitting and waiting lets finished delete the listener; both pointers are cleared so a later
    // start begins afresh.
    if (!listening) {
        thread_->quit();
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
        listener_ = nullptr;
        if (error)
            *error = reason;
        return false;
    }
    // With port 0 this keeps the port the system chose, read back through serverPort.
    port_ = bound;
    active_ = true;
    return true;
}

void SmsRelayServer::stop() {
    // Returns at once when never started or already stopped, so the destructor may call it in any
    // state.
    if (!thread_)
        return;
    SmsRelayListener* listener = listener_;
    QMetaObject::invokeMethod(
        listener, [listener] { listener->shutDown(); }, Qt::BlockingQueuedConnection);
    active_ = false;
    port_ = 0;
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    listener_ = nullptr;
}
