/*
 * Turns one text and one destination number into hex SMS-SUBMIT PDUs. build picks GSM 7-bit or
 * UCS-2 from text.isGsm7() and cuts the units into index ranges with cut. For each range it writes
 * the first octet, a zero message reference, the address from address(), the protocol identifier,
 * the data coding scheme, the user data length, the optional concatenation header and the body,
 * then hex-encodes it all after a "00" service-centre octet. The helpers keep no state between
 * calls.
 */
#include "SubmitPdu.h"

#include <algorithm>

namespace smsmodem {

namespace {

// TP-MTI 01 in the low two bits marks SMS-SUBMIT; 0x40 is TP-UDHI, set only when a concatenation
// header follows. The validity-period bits are left zero, so no validity period field is written.
constexpr std::uint8_t kSubmit = 0x01;
constexpr std::uint8_t kHeaderIndicator = 0x40;
constexpr std::uint8_t kInternational = 0x91;
constexpr std::uint8_t kUnknownType = 0x81;
constexpr std::uint8_t kDcsGsm7 = 0x00;
constexpr std::uint8_t kDcsUcs2 = 0x08;
// The UDHL octet counts the octets after it, so build writes kHeaderOctets - 1 = 5 as its first
// value.
constexpr int kHeaderOctets = 6; // UDHL, IEI 00, IEDL 3, reference, count, sequence

// High nibble first, upper case: 0x91 gives "91", 0x0A gives "0A".
void appendHex(std::string& out, std::uint8_t octet) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.push_back(digits[octet >> 4]);
    out.push_back(digits[octet & 0x0F]);
}

// The length octet counts digits, not octets. Digits are stored in swapped pairs and an odd count
// is padded with F. For "+8613912345678" the output is {13, 0x91, 0x68, 0x31, ...}, ending in
// 0xF8. Non-digits give meaningless nibbles, so callers must pass a number that validNumber
// accepts.
std::vector<std::uint8_t> address(std::string_view number) {
    const bool international = number.starts_with('+');
    if (international)
        number.remove_prefix(1);
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(number.size()),
                                  international ? kInternational : kUnknownType};
    for (std::size_t i = 0; i < number.size(); i += 2) {
        const std::uint8_t low = static_cast<std::uint8_t>(number[i] - '0');
        const std::uint8_t high =
            i + 1 < number.size() ? static_cast<std::uint8_t>(number[i + 1] - '0') : 0x0F;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

// Packs septets little-end first; `fillBits` leading zero bits align the
// first septet after a user data header to a septet boundary.
std::vector<std::uint8_t> packSeptets(const std::vector<std::uint8_t>& septets, int fillBits) {
    std::vector<std::uint8_t> out;
    unsigned int buffer = 0;
    int bits = fillBits;
    for (std::uint8_t s : septets) {
        // Septets go in above the bits still waiting. With fillBits 1, the first septet fills bits
        // 1..7, so one octet is emitted at once. With fillBits 0, eight septets make exactly seven
        // octets.
        buffer |= static_cast<unsigned int>(s & 0x7F) << bits;
        bits += 7;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    }
    // Leftover bits of the last septet go out as one partly filled octet; 3 septets (21 bits) make
    // 3 octets.
    if (bits > 0)
        out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
    return out;
}

// Returns [begin, end) ranges. A text of at most `single` units, even an empty one, gives one
// range. A longer text gives ranges of perPart units: 71 UCS-2 units give [0,67) and [67,71), and
// 200 septets give [0,153) and [153,200). Moving a split point back by one keeps every part within
// perPart.
template <typename Unit>
std::vector<std::pair<std::size_t, std::size_t>> cut(const std::vector<Unit>& units, int single,
                                                     int perPart, bool avoidSplitPairs) {
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    if (units.size() <= static_cast<std::size_t>(single)) {
        parts.emplace_back(0, units.size());
        return parts;
    }
    for (std::size_t begin = 0; begin < units.size();) {
        std::size_t end = std::min(units.size(), begin + perPart);
        // A surrogate pair split over two messages shows as two broken
        // characters on the phone.
        if (avoidSplitPairs && end < units.size() && units[end - 1] >= 0xD800 &&
            units[end - 1] <= 0xDBFF)
            --end;
        parts.emplace_back(begin, end);
        begin = end;
    }
    return parts;
}

} // namespace

// The '+' is stripped before the digit check, so "+" alone and "" are both rejected. Twenty digits
// fill a 10-octet address.
bool SubmitPdu::validNumber(std::string_view number) {
    if (number.starts_with('+'))
        number.remove_prefix(1);
    return !number.empty() && number.size() <= 20 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::vector<SubmitPdu::Part>>
SubmitPdu::build(std::string_view number, const MessageText& text, std::uint8_t reference) {
    const bool gsm7 = text.isGsm7();
    const auto slices = gsm7 ? cut(text.septets(), kGsm7Single, kGsm7PerPart, false)
                             : cut(text.ucs2(), kUcs2Single, kUcs2PerPart, true);
    // Part count and sequence are single octets in the header, so more than 255 parts cannot be
    // numbered.
    if (slices.size() > 255)
        return std::nullopt;
    const bool concatenated = slices.size() > 1;
    const std::vector<std::uint8_t> destination = address(number);

    std::vector<Part> parts;
    for (std::size_t index = 0; index < slices.size(); ++index) {
        const auto [begin, end] = slices[index];
        // The second octet is the message reference, written as 0.
        std::vector<std::uint8_t> tpdu{
            static_cast<std::uint8_t>(kSubmit | (concatenated ? kHeaderIndicator : 0)), 0x00};
        tpdu.insert(tpdu.end(), destination.begin(), destination.end());
        tpdu.push_back(0x00); // protocol identifier
        tpdu.push_back(gsm7 ? kDcsGsm7 : kDcsUcs2);

        std::vector<std::uint8_t> header;
        // IEI 00 is the concatenation element with 3 data octets: reference, total parts and a
        // 1-based sequence number.
        if (concatenated)
            header = {kHeaderOctets - 1,
                      0x00,
                      0x03,
                      reference,
                      static_cast<std::uint8_t>(slices.size()),
                      static_cast<std::uint8_t>(index + 1)};
        std::vector<std::uint8_t> body;
        int length = 0;
        if (gsm7) {
            const std::vector<std::uint8_t> septets(text.septets().begin() + begin,
                                                    text.septets().begin() + end);
            // The header is rounded up to whole septets: 6 octets are 48 bits, giving 7 septets
            // and 1 fill bit. The length then counts septets, so a full part is 7 + 153 = 160.
            // With no header, both values are 0.
            const int headerSeptets = (static_cast<int>(header.size()) * 8 + 6) / 7;
            const int fill = headerSeptets * 7 - static_cast<int>(header.size()) * 8;
            body = packSeptets(septets, fill);
            length = headerSeptets + static_cast<int>(septets.size());
        } else {
            for (std::size_t i = begin; i < end; ++i) {
                // Each UCS-2 unit is written big-endian.
                body.push_back(static_cast<std::uint8_t>(text.ucs2()[i] >> 8));
                body.push_back(static_cast<std::uint8_t>(text.ucs2()[i] & 0xFF));
            }
            // For UCS-2 the length counts octets: 6 + 67 * 2 = 140 for a full part.
            length = static_cast<int>(header.size() + body.size());
        }
        tpdu.push_back(static_cast<std::uint8_t>(length));
        tpdu.insert(tpdu.end(), header.begin(), header.end());
        tpdu.insert(tpdu.end(), body.begin(), body.end());

        // tpduOctets leaves out the leading "00" service-centre octet, so the hex string is 2 *
        // (tpduOctets + 1) characters long.
        Part part{"00", static_cast<int>(tpdu.size())};
        for (std::uint8_t octet : tpdu)
            appendHex(part.hex, octet);
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace smsmodem
