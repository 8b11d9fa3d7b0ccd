/*
 * Reads the SipCard section of a profile file into a SipCardConfig, checking each value in turn
 * and stopping at the first bad one with a message that starts with the file's path. A missing
 * file or an Enabled value other than 1 yields no config and leaves the message empty, so a caller
 * can tell "off" from "wrong". The helpers above load split host and port, check ports, and refuse
 * dial strings or names that a SIP address could not carry. The two accessors turn the parsed
 * transport into its name and the proxy port to use.
 */
#include "sipcard/SipCardConfig.h"

#include <carddriver/ProfileFile.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <sys/stat.h>

namespace sipcard {
namespace {

constexpr const char* kSection = "SipCard";

// Each char goes through unsigned char first, because tolower on a negative char value is
// undefined.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The whole text must be digits: "5060" gives 5060, while "", "0", "65536" and "80x" are all
// refused.
bool parsePort(const std::string& text, uint16_t& port) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// "host", "host:port" or "[v6]:port".
bool splitHostPort(const std::string& text, std::string& host, uint16_t& port) {
    // A port of 0 means the text named none.
    port = 0;
    if (text.empty())
        return false;
    if (text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        // "[::1]:5070" gives host "::1" and port 5070.
        host = text.substr(1, close - 1);
        struct in6_addr address {};
        if (inet_pton(AF_INET6, host.c_str(), &address) != 1)
            return false; // only an IPv6 address goes in brackets
        // A bracketed address with nothing after it, such as "[::1]", is valid and keeps port 0.
        if (close + 1 == text.size())
            return true;
        return text[close + 1] == ':' && parsePort(text.substr(close + 2), port);
    }
    size_t colon = text.find(':');
    // No colon means a plain host with no port. Two or more colons mean an IPv6 address without
    // brackets, which is refused.
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        host = text;
        return colon == std::string::npos;
    }
    host = text.substr(0, colon);
    // Both "host:" and ":5060" fail here.
    return !host.empty() && parsePort(text.substr(colon + 1), port);
}

// An empty string passes, so an empty StripPrefix is valid.
bool isDialString(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) || c == '*' || c == '#' || c == '+';
    });
}

// Characters that could break out of a SIP header or URI are refused, so a
// configured name is never able to inject header lines.
bool isPlainToken(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](unsigned char c) {
        return c < 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '@' || c == ':' ||
               c == ';' || c == ' ' || c == '\\';
    });
}

} // namespace

std::optional<SipCardConfig> SipCardConfig::load(const std::string& path, std::string* error) {
    std::string ignored;
    // Messages go to the caller's string when one is given, and otherwise to a local string that
    // is thrown away.
    std::string& why = error ? *error : ignored;
    why.clear();
    carddriver::ProfileFile file(path);
    if (!file.exists() || file.readInt(kSection, "Enabled", 0) != 1)
        return std::nullopt;
    auto fail = [&](const std::string& text) {
        why = path + ": " + text;
        return std::nullopt;
    };

    SipCardConfig config;
    config.enabled = true;
    config.password = file.readString(kSection, "Password", "");
    if (!config.password.empty()) {
        struct stat info {};
        // Any group or other permission bit, or a failed stat, rejects a file that holds a
        // password.
        if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0)
            return fail("holds a password and must be readable by its owner only (chmod 600)");
    }
    // An empty Proxy fails the split. A host holding ':' can only be the bracketed IPv6 form that
    // inet_pton has already checked, so that host skips the token check.
    if (!splitHostPort(file.readString(kSection, "Proxy", ""), config.proxyHost,
                       config.proxyPort) ||
        !isPlainToken(config.proxyHost.find(':') == std::string::npos ? config.proxyHost : "v6"))
        return fail("Proxy must be host or host:port");
    config.user = file.readString(kSection, "User", "");
    if (config.user.empty() || !isPlainToken(config.user))
        return fail("User is missing or holds characters a SIP address cannot carry");
    // Domain, AuthUser and CallerNumber fall back to values read earlier, so Proxy and User must
    // be read first.
    config.domain = file.readString(kSection, "Domain", config.proxyHost);
    config.authUser = file.readString(kSection, "AuthUser", config.user);
    config.callerNumber = file.readString(kSection, "CallerNumber", config.user);
    config.displayName = file.readString(kSection, "DisplayName", "");
    // A Domain equal to the proxy host is accepted even when it is an IPv6 address holding colons.
    if (!isPlainToken(config.domain) && config.domain != config.proxyHost)
        return fail("Domain holds characters a SIP address cannot carry");
    if (!isPlainToken(config.authUser) || !isPlainToken(config.callerNumber))
        return fail("AuthUser and CallerNumber may not hold blanks, quotes or separators");
    if (config.displayName.find_first_of("\"\\\r\n") != std::string::npos)
        return fail("DisplayName may not hold quotes, backslashes or line breaks");

    // The match ignores case, so "TLS" selects Tls.
    const std::string transport = lowered(file.readString(kSection, "Transport", "udp"));
    if (transport == "udp")
        config.transport = Transport::Udp;
    else if (transport == "tcp")
        config.transport = Transport::Tcp;
    else if (transport == "tls")
        config.transport = Transport::Tls;
    else
        return fail("Transport must be udp, tcp or tls");

    const long long lines = file.readInt(kSection, "Lines", 8);
    if (lines < 1 || lines > kMaxLines)
        return fail("Lines must be 1 to 256");
    config.lines = static_cast<uint16_t>(lines);
    config.localAddress = file.readString(kSection, "LocalAddress", "");
    const long long localPort = file.readInt(kSection, "LocalPort", 0);
    if (localPort < 0 || localPort > 65535)
        return fail("LocalPort must be 0 to 65535");
    config.localPort = static_cast<uint16_t>(localPort);

    const std::string ports = file.readString(kSection, "RtpPorts", "20000-29999");
    size_t dash = ports.find('-');
    // Lines must already be set, because the range needs two ports per line. With 8 lines and a
    // minimum of 20000, the maximum must be at least 20016. The sum is computed as unsigned int,
    // so a minimum near 65535 cannot wrap round and slip through.
    if (dash == std::string::npos || !parsePort(ports.substr(0, dash), config.rtpPortMin) ||
        !parsePort(ports.substr(dash + 1), config.rtpPortMax) ||
        config.rtpPortMax < config.rtpPortMin + 2u * config.lines)
        return fail("RtpPorts must be min-max with two ports for every line");

    config.stripPrefix = file.readString(kSection, "StripPrefix", "");
    if (!isDialString(config.stripPrefix))
        return fail("StripPrefix may hold dial digits only");
    const long long interDigit = file.readInt(kSection, "InterDigit", 2500);
    if (interDigit < 1500 || interDigit > 10000)
        // Shorter than the dialling pause after a prefix would split the number.
        return fail("InterDigit must be 1500 to 10000 ms");
    config.interDigitMillis = static_cast<uint32_t>(interDigit);
    const long long timeout = file.readInt(kSection, "AnswerTimeout", 90);
    if (timeout < 10 || timeout > 600)
        return fail("AnswerTimeout must be 10 to 600 s");
    config.answerTimeoutSeconds = static_cast<uint32_t>(timeout);
    return config;
}

const char* SipCardConfig::transportName() const {
    switch (transport) {
    case Transport::Udp:
        return "udp";
    case Transport::Tcp:
        return "tcp";
    case Transport::Tls:
        return "tls";
    }
    // This is reached only for a value outside the three enumerators.
    return "udp";
}

// A Proxy given without a port falls back to 5061 for TLS and 5060 for the other transports.
uint16_t SipCardConfig::effectiveProxyPort() const {
    if (proxyPort != 0)
        return proxyPort;
    return transport == Transport::Tls ? 5061 : 5060;
}

} // namespace sipcard
