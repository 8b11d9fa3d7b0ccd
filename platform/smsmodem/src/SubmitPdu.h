#pragma once
// The SMS-SUBMIT messages for one text to one number, as hexadecimal PDUs
// ready for AT+CMGS. A text longer than one message is cut into parts that
// carry a concatenation header with an 8-bit reference.
#include "MessageText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smsmodem {

class SubmitPdu {
public:
    struct Part {
        std::string hex; // service-centre octet "00" followed by the TPDU
        int tpduOctets;  // the length AT+CMGS is given
    };

    // Characters of one message without and with the concatenation header.
    static constexpr int kUcs2Single = 70;
    static constexpr int kUcs2PerPart = 67;
    static constexpr int kGsm7Single = 160;
    static constexpr int kGsm7PerPart = 153;

    // True for digits with an optional leading '+', 1 to 20 digits.
    static bool validNumber(std::string_view number);

    // Empty when the text needs more than 255 parts; `number` must be valid.
    static std::optional<std::vector<Part>> build(std::string_view number, const MessageText& text,
                                                  std::uint8_t reference);
};

} // namespace smsmodem
