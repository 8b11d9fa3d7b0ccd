#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

// SIGINT and SIGTERM as a Qt signal, for a command that serves until it is
// told to stop: the handler only writes a byte into a pipe, and the event
// loop reads it, so the stop runs as ordinary code. The previous handlers
// come back when the object goes.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool ok() const { return ok_; }

signals:
    void received(int signalNumber);

private:
    static void handle(int signalNumber);

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousInt_ = {};
    struct sigaction previousTerm_ = {};
    bool ok_ = false;
};
