/*
 * Wraps one serial device for the session, with every blocking step bounded by a steady-clock
 * deadline. open() sets a non-blocking descriptor to raw mode at the chosen rate. write() and
 * read() then use poll to wait for the device within that deadline. A descriptor of -1 means
 * closed, and read() reports that as Lost.
 */
#include "SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace smsmodem {

namespace {

speed_t speedFor(int rate) {
    switch (rate) {
    case 115200:
        return B115200;
    case 57600:
        return B57600;
    case 38400:
        return B38400;
    case 19200:
        return B19200;
    case 9600:
        return B9600;
    case 4800:
        return B4800;
    case 2400:
        return B2400;
    case 1200:
        return B1200;
    case 600:
        return B600;
    case 300:
        return B300;
    case 150:
        return B150;
    default:
        // B0 marks a rate without an entry, and supportedRate() reports it as false.
        return B0;
    }
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A past deadline gives 0, so poll only checks readiness and returns at once.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

SerialPort::~SerialPort() {
    close();
}

bool SerialPort::supportedRate(int rate) {
    return speedFor(rate) != B0;
}

bool SerialPort::open(const std::string& device, int rate) {
    close();
    // Non-blocking mode lets write and read wait in poll, where the deadline applies.
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        close();
        return false;
    }
    cfmakeraw(&settings);
    // CLOCAL ignores the modem-control lines and CREAD enables the receiver. Clearing CRTSCTS
    // turns off hardware flow control.
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~CRTSCTS;
    cfsetispeed(&settings, speedFor(rate));
    cfsetospeed(&settings, speedFor(rate));
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
        close();
        return false;
    }
    return true;
}

void SerialPort::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void SerialPort::discardInput() {
    if (fd_ >= 0)
        tcflush(fd_, TCIFLUSH);
}

bool SerialPort::write(std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
    while (!bytes.empty()) {
        if (fd_ < 0)
            return false;
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // EAGAIN or EINTR means poll for room in the buffer. Any other error fails the write.
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd waiting{fd_, POLLOUT, 0};
        const int ready = poll(&waiting, 1, millisecondsUntil(deadline));
        // Running out of time or a hang-up fails the write. A poll error such as EINTR loops and
        // tries the write again.
        if (ready == 0 || (ready > 0 && (waiting.revents & (POLLHUP | POLLERR | POLLNVAL))))
            return false;
    }
    return true;
}

SerialPort::ReadResult SerialPort::read(std::string& out,
                                        std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (fd_ < 0)
            return ReadResult::Lost;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ReadResult::Lost;
        if (ready == 0)
            return ReadResult::Timeout;
        char buffer[256];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            out.append(buffer, static_cast<std::size_t>(got));
            // Returns after the first chunk, up to 256 bytes, so the caller feeds its answer piece
            // by piece.
            return ReadResult::Data;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file or an error such as EIO: the other side is gone.
        return ReadResult::Lost;
    }
}

} // namespace smsmodem
