#pragma once
// A message text in the two codings a short message can carry: the GSM
// default alphabet when every character has a place in its basic table,
// UCS2 (UTF-16 code units) otherwise.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace smsmodem {

class MessageText {
public:
    // Empty when `utf8` is not well-formed UTF-8.
    static std::optional<MessageText> fromUtf8(std::string_view utf8);

    bool isGsm7() const { return gsm7_.has_value(); }
    // The septet values, one per character; only when isGsm7().
    const std::vector<std::uint8_t>& septets() const { return *gsm7_; }
    const std::vector<char16_t>& ucs2() const { return ucs2_; }

private:
    std::vector<char16_t> ucs2_;
    std::optional<std::vector<std::uint8_t>> gsm7_;
};

} // namespace smsmodem
