#include "RtpCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sipcard::test {

namespace {

constexpr size_t rtpHeaderSize = 12;

} // namespace

RtpCapture::RtpCapture() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        throw std::runtime_error("no UDP socket");
    // Room for several calls' worth of packets between two takes.
    int size = 4 << 20;
    // The kernel may cap the size asked for; the result is not checked, so a refusal leaves the
    // default buffer.
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd_);
        throw std::runtime_error("cannot bind a UDP port on 127.0.0.1");
    }
    // Port 0 in bind let the kernel choose; getsockname tells which, for the caller's SDP offer.
    port_ = ntohs(address.sin_port);
}

RtpCapture::~RtpCapture() {
    close(fd_);
}

std::vector<RtpPacket> RtpCapture::take() {
    std::vector<RtpPacket> packets;
    uint8_t data[2048];
    for (;;) {
        // The socket is nonblocking, so recv fails with EAGAIN once the queue is empty, which ends
        // the drain; any other error ends it too.
        const ssize_t size = recv(fd_, data, sizeof data, 0);
        if (size < 0)
            break;
        // Version 2, and no RTCP (payload types 72-76 with the marker bit).
        if (size < static_cast<ssize_t>(rtpHeaderSize) || (data[0] >> 6) != 2 ||
            (data[1] >= 200 && data[1] <= 204))
            continue;
        // The low four bits of the first byte count CSRC entries of 4 bytes each: a count of 2
        // puts the payload at byte 20.
        const size_t csrcBytes = 4u * (data[0] & 0x0F);
        if (rtpHeaderSize + csrcBytes > static_cast<size_t>(size))
            continue;
        RtpPacket packet;
        packet.payloadType = data[1] & 0x7F;
        packet.marker = (data[1] & 0x80) != 0;
        // Sequence and timestamp are big-endian in the header.
        packet.sequence = static_cast<uint16_t>(data[2] << 8 | data[3]);
        packet.timestamp = static_cast<uint32_t>(data[4]) << 24 |
                           static_cast<uint32_t>(data[5]) << 16 |
                           static_cast<uint32_t>(data[6]) << 8 | data[7];
        packet.payload.assign(data + rtpHeaderSize + csrcBytes, data + size);
        packets.push_back(std::move(packet));
    }
    return packets;
}

} // namespace sipcard::test
