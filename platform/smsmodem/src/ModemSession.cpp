/*
 * Runs the AT dialogue over a SerialPort and maps each result to the library's export codes: 1 for
 * success, negative values for failures. exchange() sends one command line and feeds ModemAnswer
 * until the answer completes or the deadline passes. connect() sets the modem up through ask(),
 * and send() builds PDUs and sends each one through sendPart(). The port's open state is the only
 * record of being connected.
 */
#include "ModemSession.h"

#include "MessageText.h"
#include "SubmitPdu.h"
#include "smsmodem/SmsModem.h"

namespace smsmodem {

namespace {

constexpr char kCtrlZ = '\x1A';
constexpr char kEscape = '\x1B';

std::int32_t refusalCode(const ModemAnswer& answer) {
    // A prompt cannot arrive here, because sendPart's second answer does not expect one. Error,
    // CMS and CME errors all count as refusal.
    return answer.outcome() == ModemAnswer::Outcome::Ok ? 1 : SMSMODEM_ERR_REFUSED;
}

} // namespace

ModemSession::Exchange ModemSession::exchange(const std::string& line, bool expectPrompt,
                                              std::chrono::milliseconds wait) {
    Exchange result{ModemAnswer(line, expectPrompt)};
    // One deadline covers the write and every read, so the total wait stays within `wait` however
    // the bytes arrive.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A late answer to an earlier command that timed out must not pass for
    // this one's.
    port_.discardInput();
    if (!port_.write(line + '\r', deadline)) {
        result.failure = SMSMODEM_ERR_PORT_LOST;
        return result;
    }
    std::string bytes;
    while (!result.answer.complete()) {
        bytes.clear();
        switch (port_.read(bytes, deadline)) {
        case SerialPort::ReadResult::Data:
            result.answer.feed(bytes);
            break;
        case SerialPort::ReadResult::Timeout:
            result.failure = SMSMODEM_ERR_TIMEOUT;
            return result;
        case SerialPort::ReadResult::Lost:
            result.failure = SMSMODEM_ERR_PORT_LOST;
            return result;
        }
    }
    return result;
}

bool ModemSession::ask(const std::string& command, std::string& info) {
    const Exchange reply = exchange(command, false, timeouts_.command);
    // A timeout, a lost port or any final result other than OK counts as false.
    if (reply.failure != 0 || reply.answer.outcome() != ModemAnswer::Outcome::Ok)
        return false;
    info.clear();
    for (const std::string& line : reply.answer.lines())
        info += (info.empty() ? "" : " ") + line;
    return true;
}

std::int32_t ModemSession::connect(const std::string& device, int rate,
                                   const std::string& serviceCentre, std::string& chip) {
    // Reconnecting closes any earlier port first.
    disconnect();
    if (!port_.open(device, rate))
        return SMSMODEM_ERR_OPEN;
    port_.discardInput();
    std::string maker;
    std::string model;
    std::string ignored;
    // Echo off first, so that later answers hold only what the modem says.
    bool ready = ask("AT", ignored) && ask("ATE0", ignored) && ask("AT+CGMI", maker) &&
                 ask("AT+CGMM", model) && ask("AT+CMGF=0", ignored);
    if (ready && !serviceCentre.empty()) {
        // Uses 145 for a number given with a leading "+" and 129 for any other number.
        const int type = serviceCentre.starts_with('+') ? 145 : 129;
        ready = ask("AT+CSCA=\"" + serviceCentre + "\"," + std::to_string(type), ignored);
    }
    if (!ready) {
        disconnect();
        return SMSMODEM_ERR_NO_MODEM;
    }
    // "SIMCOM_Ltd" and "SIMCOM_SIM800" give "SIMCOM_Ltd SIMCOM_SIM800". When one of them is empty,
    // the other stands without a space.
    chip = maker.empty() || model.empty() ? maker + model : maker + " " + model;
    return 1;
}

std::int32_t ModemSession::sendPart(const std::string& hex, int tpduOctets) {
    const Exchange prompt =
        exchange("AT+CMGS=" + std::to_string(tpduOctets), true, timeouts_.command);
    if (prompt.failure != 0)
        return prompt.failure;
    if (prompt.answer.outcome() != ModemAnswer::Outcome::Prompt)
        return SMSMODEM_ERR_REFUSED;

    // The PDU goes without a CR: Ctrl-Z ends it.
    ModemAnswer answer(hex, false);
    // The longer message timeout applies from the PDU write onward, because the final result waits
    // for the network.
    const auto deadline = std::chrono::steady_clock::now() + timeouts_.message;
    if (!port_.write(hex + kCtrlZ, deadline))
        return SMSMODEM_ERR_PORT_LOST;
    std::string bytes;
    while (!answer.complete()) {
        bytes.clear();
        const SerialPort::ReadResult got = port_.read(bytes, deadline);
        if (got == SerialPort::ReadResult::Lost)
            return SMSMODEM_ERR_PORT_LOST;
        if (got == SerialPort::ReadResult::Timeout) {
            // A modem still waiting for data would take the next command as
            // part of this message.
            port_.write(std::string(1, kEscape),
                        std::chrono::steady_clock::now() + timeouts_.command);
            return SMSMODEM_ERR_TIMEOUT;
        }
        answer.feed(bytes);
    }
    return refusalCode(answer);
}

std::int32_t ModemSession::send(const std::string& rawNumber, const std::string& text) {
    if (!connected())
        return SMSMODEM_ERR_NOT_CONNECTED;
    // Numbers read from text files keep their spaces and line ends.
    const auto first = rawNumber.find_first_not_of(" \t\r\n");
    const auto last = rawNumber.find_last_not_of(" \t\r\n");
    const std::string number =
        first == std::string::npos ? std::string() : rawNumber.substr(first, last - first + 1);
    if (!SubmitPdu::validNumber(number))
        return SMSMODEM_ERR_NUMBER;
    const std::optional<MessageText> message = MessageText::fromUtf8(text);
    if (!message)
        return SMSMODEM_ERR_TEXT;
    const auto parts = SubmitPdu::build(number, *message, reference_);
    if (!parts)
        return SMSMODEM_ERR_TEXT;
    // Only multi-part messages use up a reference. The uint8_t counter wraps from 255 to 0.
    if (parts->size() > 1)
        ++reference_;
    for (const SubmitPdu::Part& part : *parts) {
        const std::int32_t result = sendPart(part.hex, part.tpduOctets);
        if (result == SMSMODEM_ERR_PORT_LOST)
            disconnect();
        // Stops at the first part that fails. Parts sent before it stay sent.
        if (result != 1)
            return result;
    }
    return 1;
}

void ModemSession::disconnect() {
    port_.close();
}

} // namespace smsmodem
