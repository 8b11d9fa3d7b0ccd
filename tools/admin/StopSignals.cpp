#include "StopSignals.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end for the handler; one watcher at a time.
volatile sig_atomic_t writeFd = -1;

} // namespace

void StopSignals::handle(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeFd >= 0) {
        // Nothing to do about a full pipe: a stop is already waiting in it.
        [[maybe_unused]] const ssize_t n = ::write(writeFd, &byte, 1);
    }
}

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeFd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(fds_[0], &byte, 1) == 1)
            emit received(byte);
    });
    struct sigaction action = {};
    action.sa_handler = &StopSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ok_ = sigaction(SIGINT, &action, &previousInt_) == 0 &&
          sigaction(SIGTERM, &action, &previousTerm_) == 0;
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    writeFd = -1;
    delete notifier_;
    for (int fd : fds_)
        if (fd >= 0)
            ::close(fd);
}
