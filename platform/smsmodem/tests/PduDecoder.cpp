/*
 * Decodes the hex that the library hands the modem. octets() turns the hex into bytes.
 * decodeSubmit then walks the SMS-SUBMIT fields with a cursor `at`, checking with need() before
 * each group of reads, and fills a DecodedSubmit. The user data is read as big-endian UCS-2,
 * joining surrogate pairs, or as GSM 7-bit through gsm7Character, and is written out as UTF-8.
 * Odd-length hex, truncation, a first octet that is not SUBMIT, a validity period, a header other
 * than the 6-octet concatenation header, a length that disagrees with the data, or any other DCS
 * all give nullopt.
 */
#include "PduDecoder.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace smsmodem::test {

namespace {

// Odd length is rejected, and each pair is read with sscanf "%2x".
std::optional<std::vector<std::uint8_t>> octets(const std::string& hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(value));
    }
    return out;
}

// Standard UTF-8 from one code point, with no check for surrogates or range. U+8BC4 needs the
// three-byte branch: E8 AF 84.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The characters of the default alphabet's basic table that tests use;
// anything else reads as '?'.
char32_t gsm7Character(std::uint8_t septet) {
    switch (septet) {
    case 0x00:
        return U'@';
    case 0x02:
        return U'$';
    case 0x11:
        return U'_';
    case 0x0A:
    case 0x0D:
        return septet;
    default:
        // The four excluded values have no ASCII counterpart in this table and read as '?'.
        return septet >= 0x20 && septet < 0x7F && septet != 0x24 && septet != 0x40 &&
                       septet != 0x5F && septet != 0x60
                   ? septet
                   : U'?';
    }
}

} // namespace

std::optional<DecodedSubmit> decodeSubmit(const std::string& hex) {
    const auto data = octets(hex);
    if (!data)
        return std::nullopt;
    const std::vector<std::uint8_t>& d = *data;
    DecodedSubmit out;
    std::size_t at = 0;
    const auto need = [&](std::size_t n) { return at + n <= d.size(); };
    if (!need(1))
        return std::nullopt;
    // The first octet is the length of the service-centre address, which is skipped. The library
    // writes "00", so it is 0 there.
    out.centreOctets = d[at];
    at += 1 + out.centreOctets;
    // Four octets must follow: first octet, message reference, digit count and number type.
    if (!need(4))
        return std::nullopt;
    out.firstOctet = d[at++];
    if ((out.firstOctet & 0x03) != 0x01)
        return std::nullopt;
    ++at; // message reference
    out.numberLength = d[at++];
    out.numberType = d[at++];
    // Digits round up to octets: 13 digits take 7.
    const std::size_t addressOctets = (out.numberLength + 1) / 2;
    // Covers the address octets plus the protocol identifier, the DCS and the length octet read
    // after them.
    if (!need(addressOctets + 3))
        return std::nullopt;
    for (std::size_t i = 0; i < addressOctets; ++i) {
        const std::uint8_t o = d[at + i];
        char raw[3];
        std::snprintf(raw, sizeof raw, "%02X", o);
        out.numberRaw += raw;
        // Low nibble first; the F pad on an odd digit count is dropped from `number` but kept in
        // `numberRaw`.
        for (int nibble : {o & 0x0F, o >> 4})
            if (nibble != 0x0F)
                out.number.push_back(static_cast<char>('0' + nibble));
    }
    at += addressOctets;
    ++at; // protocol identifier
    out.dcs = d[at++];
    // TP-VPF bits; any validity period would shift the length octet, so it is refused.
    if ((out.firstOctet & 0x18) != 0)
        return std::nullopt; // no validity period is expected
    const int length = d[at++];
    // Everything after the length octet is taken as user data, header included.
    const std::vector<std::uint8_t> user(d.begin() + static_cast<long>(at), d.end());
    out.concatenated = (out.firstOctet & 0x40) != 0;
    std::size_t headerOctets = 0;
    if (out.concatenated) {
        if (user.size() < 6 || user[0] != 5 || user[1] != 0 || user[2] != 3)
            return std::nullopt;
        out.reference = user[3];
        out.count = user[4];
        out.sequence = user[5];
        headerOctets = 6;
    }
    if (out.dcs == 0x08) {
        // Here the length counts octets including the header: 6 + 67 * 2 = 140.
        if (static_cast<std::size_t>(length) != user.size() || (length - headerOctets) % 2 != 0)
            return std::nullopt;
        std::vector<char16_t> units;
        for (std::size_t i = headerOctets; i + 1 < user.size(); i += 2)
            units.push_back(static_cast<char16_t>(user[i] << 8 | user[i + 1]));
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            // A high surrogate joins with whatever unit follows. A high surrogate in the last
            // position is written as it stands.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            appendUtf8(out.text, c);
        }
    } else if (out.dcs == 0x00) {
        // Here the length counts septets: 160 septets must arrive in exactly 140 octets.
        if (user.size() != (static_cast<std::size_t>(length) * 7 + 7) / 8)
            return std::nullopt;
        // Header septets to skip: 6 octets round up to 7, matching the builder's fill.
        const int skip = static_cast<int>((headerOctets * 8 + 6) / 7);
        for (int s = skip; s < length; ++s) {
            const int bit = s * 7;
            // Septet s starts at bit s * 7. When that bit lies at offset 2..7 in its octet, the
            // rest comes from the next octet. For example, s = 1 starts at bit 7: one bit comes
            // from octet 0 and six from octet 1.
            unsigned value = user[bit / 8] >> (bit % 8);
            if (bit % 8 > 1 && static_cast<std::size_t>(bit / 8 + 1) < user.size())
                value |= static_cast<unsigned>(user[bit / 8 + 1]) << (8 - bit % 8);
            appendUtf8(out.text, gsm7Character(static_cast<std::uint8_t>(value & 0x7F)));
        }
    } else {
        return std::nullopt;
    }
    return out;
}

} // namespace smsmodem::test
