#pragma once

// A UDP port on 127.0.0.1 that keeps the RTP packets a far end sends to it,
// for a caller whose SDP offer names that port.

#include <cstdint>
#include <vector>

namespace sipcard::test {

struct RtpPacket {
    int payloadType = 0;
    bool marker = false;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    std::vector<uint8_t> payload;
};

class RtpCapture {
public:
    RtpCapture();
    ~RtpCapture();
    RtpCapture(const RtpCapture&) = delete;
    RtpCapture& operator=(const RtpCapture&) = delete;

    int port() const { return port_; }
    // Every RTP packet that has come since the last call, in arrival order
    // (the kernel keeps them meanwhile; RTCP and runts are left out).
    std::vector<RtpPacket> take();

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace sipcard::test
