#pragma once

#include <QObject>
#include <QString>
#include <atomic>

class QThread;
class SmsRelayListener;
class SmsRelayQueue;

// The relay server: listens on every local address and serves its
// connections on a thread of its own, so that phones are answered while the
// window is busy. Start and stop come from the owner's thread.
class SmsRelayServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 9999;

    explicit SmsRelayServer(SmsRelayQueue* queue, QObject* parent = nullptr);
    ~SmsRelayServer() override;

    // port 0 lets the system choose (see port()). False with the reason when
    // the port cannot be listened on; the server then stays inactive.
    bool start(quint16 port, QString* error);
    void stop();
    bool isActive() const { return active_.load(); }
    // The port listened on while active.
    quint16 port() const { return port_.load(); }

private:
    SmsRelayQueue* queue_;
    QThread* thread_ = nullptr;
    SmsRelayListener* listener_ = nullptr;
    std::atomic<bool> active_{false};
    std::atomic<quint16> port_{0};
};
