// Modem answers come from a device we do not control: any bytes, cut into
// any pieces, must leave the reader in a sound state.
#include "ModemAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the piece size and whether a prompt is awaited.
    const std::size_t piece = (data[0] & 0x3F) + 1;
    const bool prompt = (data[0] & 0x40) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    smsmodem::ModemAnswer answer("AT+CMGS=23", prompt);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        answer.feed(bytes.substr(at, piece));
    if (answer.outcome() == smsmodem::ModemAnswer::Outcome::Prompt && !prompt)
        __builtin_trap();
    const bool errorOutcome = answer.outcome() == smsmodem::ModemAnswer::Outcome::CmsError ||
                              answer.outcome() == smsmodem::ModemAnswer::Outcome::CmeError;
    if (answer.errorCode() != -1 && !errorOutcome)
        __builtin_trap();
    return 0;
}
