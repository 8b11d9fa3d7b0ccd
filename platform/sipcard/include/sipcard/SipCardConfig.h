#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sipcard {

// How the card's lines reach the telephone network as SIP calls, read from
// section [SipCard] of SIPCARD.INI beside SOFTCARD.INI. The file holds the
// account's password, so it must be readable by its owner only (mode 0600).
//
//   Enabled      1 puts the lines on SIP; 0 or a missing file keeps the
//                simulated exchange
//   Proxy        registrar or outbound proxy, host[:port] (required)
//   Domain       the domain of the called numbers (default: the proxy's host)
//   User         account user, also the caller in From (required)
//   AuthUser     user for digest authentication (default: User)
//   Password     digest password (may be empty when the proxy asks none)
//   Transport    udp, tcp or tls (default udp)
//   CallerNumber outbound caller number shown to the callee (default: User)
//   DisplayName  caller's display name (default none)
//   Lines        number of lines, each one call at a time (default 8, 1-256)
//   LocalAddress address to send from (default: the one towards the proxy)
//   LocalPort    SIP port to listen on (default 0: any free port)
//   RtpPorts     media port range, "min-max" (default 20000-29999)
//   StripPrefix  digits removed from the front of a dialled number (the
//                outside-line prefix of an analog PBX), default none
//   InterDigit   ms of silence after the last dialled digit before the call
//                is placed (1500-10000, default 2500; "#" places it at once);
//                it must outlast the pause after an outside-line prefix
//   AnswerTimeout seconds a call may ring before it is given up (default 90)
struct SipCardConfig {
    enum class Transport { Udp, Tcp, Tls };

    bool enabled = false;
    std::string proxyHost;
    uint16_t proxyPort = 0; // 0: the transport's default port
    std::string domain;
    std::string user;
    std::string authUser;
    std::string password;
    Transport transport = Transport::Udp;
    std::string callerNumber;
    std::string displayName;
    uint16_t lines = 8;
    std::string localAddress;
    uint16_t localPort = 0;
    uint16_t rtpPortMin = 20000;
    uint16_t rtpPortMax = 29999;
    std::string stripPrefix;
    uint32_t interDigitMillis = 2500;
    uint32_t answerTimeoutSeconds = 90;

    static constexpr uint16_t kMaxLines = 256;

    // The configuration in `path`: nullopt with `error` empty when the file
    // is missing or does not enable SIP; nullopt with `error` set when it
    // enables SIP but cannot be used (bad value, file readable by others).
    static std::optional<SipCardConfig> load(const std::string& path, std::string* error);

    const char* transportName() const;
    uint16_t effectiveProxyPort() const;
};

} // namespace sipcard
