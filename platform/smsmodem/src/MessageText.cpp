#include "MessageText.h"

namespace smsmodem {

namespace {

// The basic-table septet of an ASCII character, or -1. Most printable ASCII
// keeps its code; a few move, and the brackets, braces and their kin live
// only in the extension table, which this library does not use.
int gsm7Septet(char32_t c) {
    switch (c) {
    case '@':
        return 0x00;
    case '$':
        return 0x02;
    case '_':
        return 0x11;
    case '\n':
    case '\r':
        return static_cast<int>(c);
    case '`':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '{':
    case '|':
    case '}':
    case '~':
        return -1;
    default:
        return c >= 0x20 && c < 0x7F ? static_cast<int>(c) : -1;
    }
}

// Decodes one UTF-8 sequence at `pos`; rejects overlong forms, surrogates
// and values past U+10FFFF.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + extra >= text.size())
        return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    pos += extra + 1;
    return value;
}

} // namespace

std::optional<MessageText> MessageText::fromUtf8(std::string_view utf8) {
    MessageText text;
    std::vector<std::uint8_t> septets;
    bool gsm7 = true;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> c = nextCodePoint(utf8, pos);
        if (!c)
            return std::nullopt;
        if (*c >= 0x10000) {
            const char32_t v = *c - 0x10000;
            text.ucs2_.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            text.ucs2_.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            text.ucs2_.push_back(static_cast<char16_t>(*c));
        }
        const int septet = gsm7Septet(*c);
        gsm7 = gsm7 && septet >= 0;
        if (gsm7)
            septets.push_back(static_cast<std::uint8_t>(septet));
    }
    if (gsm7)
        text.gsm7_ = std::move(septets);
    return text;
}

} // namespace smsmodem
