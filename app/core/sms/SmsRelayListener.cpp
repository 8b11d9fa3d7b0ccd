/*
 * Accepts each phone on the server thread, writes one reply from the shared queue, or the empty
 * reply once the list is used up, and disconnects. Sockets are children of the listener, so
 * shutDown can find and abort those still open.
 */
#include "SmsRelayListener.h"

#include "SmsRelayQueue.h"
#include "SmsRelayReply.h"

#include <QTcpSocket>

SmsRelayListener::SmsRelayListener(SmsRelayQueue* queue, QObject* parent)
    : QTcpServer(parent), queue_(queue) {}

void SmsRelayListener::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    // A descriptor that cannot be adopted gets no reply, and no number is taken for it.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Whatever goes wrong on one connection ends that connection only.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::errorOccurred, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    const std::optional<SmsRelayQueue::Handout> handout = queue_->take();
    socket->write(handout ? handout->reply : SmsRelayReply::empty());
    // Closes once the reply is written; "disconnected" then frees it.
    socket->disconnectFromHost();
}

void SmsRelayListener::shutDown() {
    close();
    // Aborting drops any reply not yet written; the sockets are deleted at once, before the thread
    // is asked to quit.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        socket->abort();
        delete socket;
    }
}
