// The flat exports over one process-wide modem session. A mutex keeps two
// threads from interleaving their commands on the one port.
#include "smsmodem/SmsModem.h"

#include "ModemSession.h"
#include "PortResolver.h"
#include "SubmitPdu.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

using smsmodem::ModemSession;
using smsmodem::PortResolver;
using smsmodem::SerialPort;
using smsmodem::SubmitPdu;

namespace {

// The mutex guards both the service centre and the session. The session stays null until a connect
// succeeds.
struct Library {
    std::mutex mutex;
    std::string serviceCentre;
    std::unique_ptr<ModemSession> session;
};

// A function-local static, built on first use and shared by every export.
Library& library() {
    static Library instance;
    return instance;
}

// SMSMODEM_TIMEOUT_MS shortens (or lengthens) every wait, for tests and for
// slow modems alike.
ModemSession::Timeouts timeouts() {
    // The defaults stay unless the variable is a whole decimal from 1 to 600000. "3000" sets both
    // the command and message waits to 3 s, while "3000ms", "0" and "-5" are ignored.
    ModemSession::Timeouts chosen;
    const char* named = std::getenv("SMSMODEM_TIMEOUT_MS");
    if (named == nullptr)
        return chosen;
    const std::string_view text(named);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && value > 0 && value <= 600000) {
        chosen.command = std::chrono::milliseconds(value);
        chosen.message = std::chrono::milliseconds(value);
    }
    return chosen;
}

// A rate must be in this list and also have a termios speed, so 230400 is refused even where
// termios offers it.
bool offeredRate(int32_t rate) {
    static constexpr int32_t rates[] = {115200, 57600, 38400, 19200, 9600, 4800,
                                        2400,   1200,  600,   300,   150};
    for (int32_t offered : rates)
        if (offered == rate)
            return SerialPort::supportedRate(rate);
    return false;
}

} // namespace

extern "C" {

// Null or empty clears the centre. The value is only read inside Sms_Connection, so a change takes
// effect at the next connect.
int32_t Sms_SetServiceCentre(const char* number) {
    const std::string chosen = number != nullptr ? number : "";
    if (!chosen.empty() && !SubmitPdu::validNumber(chosen))
        return SMSMODEM_ERR_NUMBER;
    std::lock_guard lock(library().mutex);
    library().serviceCentre = chosen;
    return 1;
}

// Arguments are checked before the lock. The old session is dropped before the device is resolved,
// so any failure below leaves the library disconnected. The new session is stored only after
// connect returns 1, and the chip name is cut to SMSMODEM_CHIP_BYTES - 1 bytes plus a NUL.
int32_t Sms_Connection(const char* id, int32_t port, int32_t rate, char* chip, int32_t* extra) {
    if (id == nullptr || chip == nullptr)
        return SMSMODEM_ERR_ARGUMENT;
    if (port < 1 || port > SMSMODEM_PORT_MAX)
        return SMSMODEM_ERR_PORT;
    if (!offeredRate(rate))
        return SMSMODEM_ERR_RATE;
    std::lock_guard lock(library().mutex);
    library().session.reset();
    const auto device = PortResolver::device(port, std::getenv("SMSMODEM_DEVICE"), "/dev");
    if (!device)
        return SMSMODEM_ERR_PORT;
    auto session = std::make_unique<ModemSession>(timeouts());
    std::string name;
    const int32_t result = session->connect(*device, rate, library().serviceCentre, name);
    if (result != 1)
        return result;
    const std::size_t kept = std::min<std::size_t>(name.size(), SMSMODEM_CHIP_BYTES - 1);
    std::memcpy(chip, name.data(), kept);
    chip[kept] = '\0';
    if (extra != nullptr)
        *extra = 0;
    library().session = std::move(session);
    return 1;
}

int32_t Sms_Send(const char* number, const char* text) {
    if (number == nullptr || text == nullptr)
        return SMSMODEM_ERR_ARGUMENT;
    std::lock_guard lock(library().mutex);
    // A session that exists but reports it is no longer connected is treated like none.
    if (!library().session || !library().session->connected())
        return SMSMODEM_ERR_NOT_CONNECTED;
    return library().session->send(number, text);
}

// Returns 1 even when nothing was connected.
int32_t Sms_Disconnection(void) {
    std::lock_guard lock(library().mutex);
    library().session.reset();
    return 1;
}

} // extern "C"
