#pragma once
// Reads back an SMS-SUBMIT PDU as a phone network would, so that tests
// check what the modem was given rather than how the library built it.
#include <optional>
#include <string>

namespace smsmodem::test {

struct DecodedSubmit {
    int centreOctets = -1;
    int firstOctet = -1;
    int numberType = -1;
    int numberLength = -1; // digits, as the address says
    std::string number;    // digits as read from the semi-octets, F padding dropped
    std::string numberRaw; // the address octets' hex, padding included
    int dcs = -1;
    bool concatenated = false;
    int reference = -1, count = -1, sequence = -1;
    std::string text; // UTF-8
};

// Empty when the PDU is malformed.
std::optional<DecodedSubmit> decodeSubmit(const std::string& hex);

} // namespace smsmodem::test
