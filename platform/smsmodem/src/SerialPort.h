#pragma once
// A serial device in raw mode. Reads wait at most until a deadline; a device
// that hangs up or fails is reported as lost, never as quiet.
#include <chrono>
#include <string>
#include <string_view>

namespace smsmodem {

class SerialPort {
public:
    enum class ReadResult { Data, Timeout, Lost };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Whether termios has a speed for this rate in bits per second.
    static bool supportedRate(int rate);

    bool open(const std::string& device, int rate);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Drops whatever the device sent before the next command.
    void discardInput();
    bool write(std::string_view bytes, std::chrono::steady_clock::time_point deadline);
    // Appends what arrived to `out`.
    ReadResult read(std::string& out, std::chrono::steady_clock::time_point deadline);

private:
    int fd_ = -1;
};

} // namespace smsmodem
