// The flat exports: argument checks, then the channel's DialChannel.
#include "../DialChannel.h"
#include "tonecheck/Tonecheck.h"

#include <array>
#include <cstring>

using tonecheck::DialChannel;

namespace {

constexpr int32_t kChannels = 256;
constexpr size_t kNumberMax = 64, kPrefixMax = 16;

// Built once, on first use, each DialChannel bound to its own index.
std::array<DialChannel, kChannels>& channels() {
    static std::array<DialChannel, kChannels> table = [] {
        std::array<DialChannel, kChannels> t;
        for (int32_t ch = 0; ch < kChannels; ++ch)
            t[static_cast<size_t>(ch)] = DialChannel(ch);
        return t;
    }();
    return table;
}

bool validChannel(int32_t ch) {
    return ch >= 0 && ch < kChannels;
}

DialChannel& channel(int32_t ch) {
    return channels()[static_cast<size_t>(ch)];
}

// Digits, "*", "#", "A"-"D" (either case) and ",", at most `limit` characters.
bool dialText(const char* text, size_t limit) {
    // strnlen stops at limit + 1, so a longer text is caught without reading past it; strspn equal
    // to the length means every character is allowed. An empty text passes here.
    size_t length = strnlen(text, limit + 1);
    return length <= limit && std::strspn(text, "0123456789*#ABCDabcd,") == length;
}

} // namespace

extern "C" {

int32_t Sig_Init(int32_t mode) {
    if (mode != 0)
        return SIG_BAD_ARGUMENT;
    for (DialChannel& dial : channels())
        dial.reset();
    return 0;
}

int32_t Sig_StartDial(int32_t ch, const char* number, const char* prefix, int32_t flags) {
    // strpbrk demands at least one dialable character, so "" and ",," are refused; a null prefix
    // is allowed.
    if (!validChannel(ch) || !number || flags != 0 || !dialText(number, kNumberMax) ||
        std::strpbrk(number, "0123456789*#ABCDabcd") == nullptr ||
        (prefix && !dialText(prefix, kPrefixMax)))
        return SIG_BAD_ARGUMENT;
    // The prefix is dialled first: "," and "13800000009" give a 1 s pause, then the digits.
    std::string dialString = std::string(prefix ? prefix : "") + number;
    channel(ch).start(DialChannel::stepsOf(dialString));
    return 0;
}

int32_t Sig_CheckDial(int32_t ch) {
    if (!validChannel(ch))
        return SIG_BAD_ARGUMENT;
    return channel(ch).checkDial();
}

int32_t Sig_CheckBusy(int32_t ch) {
    if (!validChannel(ch))
        return SIG_BAD_ARGUMENT;
    return channel(ch).checkBusy();
}

int32_t Sig_ResetCheck(int32_t ch) {
    if (!validChannel(ch))
        return SIG_BAD_ARGUMENT;
    // Back to Idle: Sig_CheckDial then gives 0 and Sig_CheckBusy 0.
    channel(ch).reset();
    return 0;
}

} // extern "C"
