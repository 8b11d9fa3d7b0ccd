#pragma once

#include <QTcpServer>

class SmsRelayQueue;

// The relay server's listening socket, living on the server's own thread:
// every connection gets its reply as soon as it is accepted and is closed
// once the reply is out. The phone sends nothing, so nothing is read.
class SmsRelayListener : public QTcpServer {
    Q_OBJECT
public:
    explicit SmsRelayListener(SmsRelayQueue* queue, QObject* parent = nullptr);

    // Stops listening and drops the connections still open.
    void shutDown();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    SmsRelayQueue* queue_;
};
