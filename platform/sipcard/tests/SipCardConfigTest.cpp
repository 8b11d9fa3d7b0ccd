/*
 * Checks how SipCardConfig::load reads SIPCARD.INI. It covers the defaults a minimal file takes,
 * each key, the cases that yield no configuration without an error, and the file mode a password
 * demands. It also covers each refused value, whose error must start with the file's path and name
 * the key. Each test writes the file into a scratch folder through the fixture, sets its mode and
 * loads it, with error_ first filled with text so that a cleared error shows.
 */
#include "sipcard/SipCardConfig.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using sipcard::SipCardConfig;
using sipcard::test::ScratchFolder;

namespace {

// The least a file needs to enable SIP: the section, Enabled=1, a proxy and a user.
const std::string kMinimal = "[SipCard]\nEnabled=1\nProxy=pbx.example.com\nUser=1001\n";

class SipCardConfigTest : public ::testing::Test {
protected:
    // SIPCARD.INI holding `text`, with file mode `mode`.
    std::string write(const std::string& text, mode_t mode = 0600) {
        folder_.write("SIPCARD.INI", text);
        const std::string path = folder_.file("SIPCARD.INI").string();
        // The mode is set after writing so that each test controls it; load judges a password
        // against it.
        chmod(path.c_str(), mode);
        return path;
    }
    std::optional<SipCardConfig> load(const std::string& text, mode_t mode = 0600) {
        // Filled before every load so that a test can tell load cleared it rather than leaving it
        // untouched.
        error_ = "left from before";
        return SipCardConfig::load(write(text, mode), &error_);
    }

    ScratchFolder folder_{"config"};
    std::string error_;
};

// Every value of a configuration as one line, so that a whole file's
// reading compares at once.
std::string valuesOf(const SipCardConfig& c) {
    // Joins every field in one fixed order, printing the proxy's given port followed by
    // effectiveProxyPort in brackets, so one string comparison covers a whole file's reading.
    std::ostringstream text;
    text << c.transportName() << " " << c.proxyHost << ":" << c.proxyPort << " ("
         << c.effectiveProxyPort() << ") domain=" << c.domain << " user=" << c.user
         << " auth=" << c.authUser << " password=" << c.password << " caller=" << c.callerNumber
         << " name=" << c.displayName << " lines=" << c.lines << " local=" << c.localAddress << ":"
         << c.localPort << " rtp=" << c.rtpPortMin << "-" << c.rtpPortMax
         << " strip=" << c.stripPrefix << " interdigit=" << c.interDigitMillis
         << " timeout=" << c.answerTimeoutSeconds;
    return text.str();
}

TEST_F(SipCardConfigTest, MinimalFileTakesTheDefaults) {
    // Mode 0644 is accepted here because the file holds no password. proxyPort stays 0 when Proxy
    // names no port, and effectiveProxyPort then gives 5060 for UDP. domain falls back to the
    // proxy host, and AuthUser and CallerNumber fall back to User.
    auto config = load(kMinimal, 0644);
    ASSERT_TRUE(config) << error_;
    EXPECT_EQ(error_, "");
    EXPECT_TRUE(config->enabled);
    EXPECT_EQ(valuesOf(*config),
              "udp pbx.example.com:0 (5060) domain=pbx.example.com user=1001 auth=1001 password= "
              "caller=1001 name= lines=8 local=:0 rtp=20000-29999 strip= interdigit=2500 "
              "timeout=90");
}

TEST_F(SipCardConfigTest, EveryKeyIsRead) {
    // Section and key names match regardless of case. CRLF endings, ';' comment lines and blanks
    // around '=' are accepted, and the quotes around Password are dropped while its inner blank
    // stays.
    auto config = load("; the site's trunk\r\n"
                       "[sipcard]\r\n"
                       "enabled = 1\r\n"
                       "Proxy=sbc.carrier.example:5071\r\n"
                       "Domain=carrier.example\r\n"
                       "User=trunk42\r\n"
                       "AuthUser=auth42\r\n"
                       "Password=\"s3cret word\"\r\n"
                       "Transport=TLS\r\n"
                       "CallerNumber=+4930123456\r\n"
                       "DisplayName=Panelpick Survey\r\n"
                       "Lines=30\r\n"
                       "LocalAddress=192.0.2.7\r\n"
                       "LocalPort=5080\r\n"
                       "RtpPorts=40000-40100\r\n"
                       "StripPrefix=0\r\n"
                       "InterDigit=4000\r\n"
                       "AnswerTimeout=45\r\n");
    ASSERT_TRUE(config) << error_;
    EXPECT_EQ(valuesOf(*config),
              "tls sbc.carrier.example:5071 (5071) domain=carrier.example user=trunk42 "
              "auth=auth42 password=s3cret word caller=+4930123456 name=Panelpick Survey lines=30 "
              "local=192.0.2.7:5080 rtp=40000-40100 strip=0 interdigit=4000 timeout=45");
}

TEST_F(SipCardConfigTest, TlsWithoutAPortUsesTheTlsPort) {
    auto config = load(kMinimal + "Transport=tls\n");
    ASSERT_TRUE(config) << error_;
    // Without a port in Proxy, Transport=tls makes the effective port 5061 rather than 5060.
    EXPECT_EQ(config->effectiveProxyPort(), 5061);
}

TEST_F(SipCardConfigTest, FileThatDoesNotEnableSipIsNoConfigurationAndNoError) {
    // Enabled=0, no Enabled key, the keys under another section and an empty file each give no
    // configuration and an empty error, as does a file that does not exist.
    for (const std::string& text : std::vector<std::string>{
             "[SipCard]\nEnabled=0\nProxy=pbx\nUser=1\n", "[SipCard]\nProxy=pbx\nUser=1\n",
             "[Other]\nEnabled=1\nProxy=pbx\nUser=1\n", std::string()}) {
        EXPECT_FALSE(load(text)) << text;
        EXPECT_EQ(error_, "") << text;
    }
    error_ = "left from before";
    EXPECT_FALSE(SipCardConfig::load(folder_.file("MISSING.INI").string(), &error_));
    EXPECT_EQ(error_, "");
}

TEST_F(SipCardConfigTest, PasswordNeedsAFileOnlyItsOwnerReads) {
    const std::string text = kMinimal + "Password=s3cret\n";
    // Any group or other permission bit refuses a file that holds a password, with an error that
    // names the file and says to chmod 600. The owner-only modes 0600 and 0400 load it.
    for (mode_t mode : {0644, 0640, 0604, 0660}) {
        EXPECT_FALSE(load(text, mode)) << std::oct << mode;
        EXPECT_NE(error_.find("chmod 600"), std::string::npos) << error_;
        EXPECT_NE(error_.find("SIPCARD.INI"), std::string::npos) << error_;
    }
    for (mode_t mode : {0600, 0400}) {
        auto config = load(text, mode);
        ASSERT_TRUE(config) << error_;
        EXPECT_EQ(config->password, "s3cret");
    }
}

struct BadValue {
    const char* name;
    std::string lines; // put before the valid keys: the first of a key is the one read
    const char* key;   // the error names it
};

void PrintTo(const BadValue& c, std::ostream* os) {
    *os << c.name;
}

class SipCardConfigBadValue : public SipCardConfigTest,
                              public ::testing::WithParamInterface<BadValue> {};

TEST_P(SipCardConfigBadValue, IsRefusedNamingTheKey) {
    const BadValue& c = GetParam();
    EXPECT_FALSE(load("[SipCard]\n" + c.lines + "\nEnabled=1\nProxy=pbx.example.com\nUser=1001\n"));
    EXPECT_NE(error_.find(c.key), std::string::npos) << error_;
    // rfind from position 0 matches only at the start, so the error must begin with the file's
    // path followed by ": ".
    EXPECT_EQ(error_.rfind(folder_.file("SIPCARD.INI").string() + ": ", 0), 0u) << error_;
}

// The cases show these limits. The Proxy port must be 1-65535, and an IPv6 host must be in
// brackets. Lines is refused at 0 and 257. RtpPorts must be a rising range of nonzero ports within
// 65535 that is large enough for the lines; 16 ports are too few for the default 8 lines.
// StripPrefix must be digits. InterDigit is refused at 1499 and 10001, and AnswerTimeout at 9 and
// 601.
INSTANTIATE_TEST_SUITE_P(
    Values, SipCardConfigBadValue,
    ::testing::Values(BadValue{"ProxyEmpty", "Proxy=", "Proxy"},
                      BadValue{"ProxyPortMissing", "Proxy=pbx:", "Proxy"},
                      BadValue{"ProxyHostMissing", "Proxy=:5060", "Proxy"},
                      BadValue{"ProxyPortZero", "Proxy=pbx:0", "Proxy"},
                      BadValue{"ProxyPortTooHigh", "Proxy=pbx:65536", "Proxy"},
                      BadValue{"ProxyPortNotANumber", "Proxy=pbx:50x", "Proxy"},
                      BadValue{"ProxyV6WithoutBrackets", "Proxy=2001:db8::1", "Proxy"},
                      BadValue{"ProxyV6PortWithoutColon", "Proxy=[2001:db8::1]5060", "Proxy"},
                      BadValue{"ProxyV6Unclosed", "Proxy=[2001:db8::1:5060", "Proxy"},
                      BadValue{"ProxyV6Empty", "Proxy=[]:5060", "Proxy"},
                      BadValue{"ProxyWithParameters", "Proxy=pbx;lr", "Proxy"},
                      BadValue{"UserEmpty", "User=", "User"},
                      BadValue{"TransportUnknown", "Transport=sctp", "Transport"},
                      BadValue{"NoLines", "Lines=0", "Lines"},
                      BadValue{"TooManyLines", "Lines=257", "Lines"},
                      BadValue{"LinesNotANumber", "Lines=many", "Lines"},
                      BadValue{"LocalPortNegative", "LocalPort=-1", "LocalPort"},
                      BadValue{"LocalPortTooHigh", "LocalPort=65536", "LocalPort"},
                      BadValue{"RtpPortsNoRange", "RtpPorts=20000", "RtpPorts"},
                      BadValue{"RtpPortsFromZero", "RtpPorts=0-100", "RtpPorts"},
                      BadValue{"RtpPortsBackwards", "RtpPorts=30000-20000", "RtpPorts"},
                      BadValue{"RtpPortsTooFewForTheLines", "RtpPorts=20000-20015", "RtpPorts"},
                      BadValue{"RtpPortsBeyondTheLast", "RtpPorts=65000-70000", "RtpPorts"},
                      BadValue{"StripPrefixNotDigits", "StripPrefix=9,", "StripPrefix"},
                      BadValue{"InterDigitTooShort", "InterDigit=1499", "InterDigit"},
                      BadValue{"InterDigitTooLong", "InterDigit=10001", "InterDigit"},
                      BadValue{"AnswerTimeoutTooShort", "AnswerTimeout=9", "AnswerTimeout"},
                      BadValue{"AnswerTimeoutTooLong", "AnswerTimeout=601", "AnswerTimeout"}),
    [](const auto& info) { return std::string(info.param.name); });

// Values that end up inside SIP addresses or headers are refused when they carry characters able
// to end or extend them: '@', '>', ';', a quote, a backslash, a carriage return or a blank. Each
// case names the key it came in.
INSTANTIATE_TEST_SUITE_P(
    HeaderInjection, SipCardConfigBadValue,
    ::testing::Values(
        BadValue{"UserWithHost", "User=1001@evil.example", "User"},
        BadValue{"UserClosingTheAddress", "User=1001>;tag=x", "User"},
        BadValue{"UserWithCarriageReturn", "User=1001\rContact: <sip:evil>", "User"},
        BadValue{"UserWithBlank", "User=10 01", "User"},
        BadValue{"DomainClosingTheAddress", "Domain=example.com>", "Domain"},
        BadValue{"DomainWithParameter", "Domain=example.com;maddr=evil", "Domain"},
        BadValue{"DomainWithCarriageReturn", "Domain=example.com\rVia: evil", "Domain"},
        BadValue{"AuthUserWithQuote", "AuthUser=a\"b", "AuthUser"},
        BadValue{"CallerNumberWithBlank", "CallerNumber=+49 30", "CallerNumber"},
        BadValue{"DisplayNameClosingItsQuotes", "DisplayName=Bob\" <sip:evil@x>", "DisplayName"},
        BadValue{"DisplayNameEscape", "DisplayName=Bob\\", "DisplayName"},
        BadValue{"DisplayNameWithCarriageReturn", "DisplayName=Bob\rVia: evil", "DisplayName"},
        // The proxy's host becomes the domain of every address when Domain is not set.
        BadValue{"ProxyV6ClosingTheAddress", "Proxy=[::1>;tag=x]:5060", "Proxy"},
        BadValue{"ProxyV6WithCarriageReturn", "Proxy=[::1\rX-Evil: 1]:5060", "Proxy"},
        BadValue{"ProxyV6WithBlank", "Proxy=[::1 evil]:5060", "Proxy"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Proxy form and the host and port it should split into; port 0 when the form gives none.
struct Proxy {
    const char* name;
    const char* text;
    const char* host;
    uint16_t port;
};

void PrintTo(const Proxy& c, std::ostream* os) {
    *os << c.name;
}

class SipCardConfigProxy : public SipCardConfigTest, public ::testing::WithParamInterface<Proxy> {};

TEST_P(SipCardConfigProxy, SplitsHostAndPort) {
    const Proxy& c = GetParam();
    auto config = load(std::string("[SipCard]\nEnabled=1\nUser=1001\nProxy=") + c.text + "\n");
    ASSERT_TRUE(config) << error_;
    EXPECT_EQ(config->proxyHost, c.host);
    EXPECT_EQ(config->proxyPort, c.port);
    EXPECT_EQ(config->domain, c.host) << "the domain defaults to the proxy's host";
}

// IPv6 hosts lose their brackets, and a port of 65535 is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Forms, SipCardConfigProxy,
    ::testing::Values(Proxy{"Name", "pbx.example.com", "pbx.example.com", 0},
                      Proxy{"NameAndPort", "pbx.example.com:5080", "pbx.example.com", 5080},
                      Proxy{"V4AndPort", "192.0.2.1:65535", "192.0.2.1", 65535},
                      Proxy{"V6", "[2001:db8::1]", "2001:db8::1", 0},
                      Proxy{"V6AndPort", "[2001:db8::1]:5070", "2001:db8::1", 5070},
                      Proxy{"V6Loopback", "[::1]:5060", "::1", 5060}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
