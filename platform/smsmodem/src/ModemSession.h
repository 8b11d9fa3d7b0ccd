#pragma once
// The dialogue with one modem: set-up on connection and one message (in as
// many parts as it needs) per send. Results are the library's export codes.
#include "ModemAnswer.h"
#include "SerialPort.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace smsmodem {

class ModemSession {
public:
    struct Timeouts {
        std::chrono::milliseconds command{5000};
        // The network answers a message only after it went out over the air.
        std::chrono::milliseconds message{60000};
    };

    explicit ModemSession(Timeouts timeouts) : timeouts_(timeouts) {}

    // 1 with `chip` set, or a negative code with the port closed again.
    std::int32_t connect(const std::string& device, int rate, const std::string& serviceCentre,
                         std::string& chip);
    std::int32_t send(const std::string& rawNumber, const std::string& text);
    void disconnect();
    bool connected() const { return port_.isOpen(); }

private:
    struct Exchange {
        ModemAnswer answer;
        std::int32_t failure = 0; // 0, or the timeout / lost-port code
    };

    Exchange exchange(const std::string& line, bool expectPrompt, std::chrono::milliseconds wait);
    std::int32_t sendPart(const std::string& hex, int tpduOctets);
    // The information lines of a command that must end in OK, or empty text.
    bool ask(const std::string& command, std::string& info);

    Timeouts timeouts_;
    SerialPort port_;
    std::uint8_t reference_ = 0;
};

} // namespace smsmodem
