#include "LoopbackPort.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sipcard::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// 0 when bound (the socket is closed again), else errno.
int tryBind(int type, int port, int* chosen = nullptr) {
    const int fd = socket(AF_INET, type, 0);
    if (fd < 0)
        return errno;
    sockaddr_in address = loopback(port);
    int error = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
    } else if (chosen != nullptr) {
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        *chosen = ntohs(address.sin_port);
    }
    close(fd);
    return error;
}

} // namespace

int freeLoopbackPort() {
    // The kernel picks a UDP port, kept only when the same number also binds for TCP; up to 50
    // draws.
    for (int attempt = 0; attempt < 50; ++attempt) {
        int port = 0;
        if (tryBind(SOCK_DGRAM, 0, &port) == 0 && tryBind(SOCK_STREAM, port) == 0)
            return port;
    }
    throw std::runtime_error("no free port on 127.0.0.1");
}

bool loopbackPortBound(int port, bool tcp) {
    // Only EADDRINUSE counts as bound; any other failure reads as not bound.
    return tryBind(tcp ? SOCK_STREAM : SOCK_DGRAM, port) == EADDRINUSE;
}

} // namespace sipcard::test
