#pragma once
// Which serial device "COM<n>" means here. A device named by the caller
// (SMSMODEM_DEVICE) serves every port; otherwise port n is the n-th serial
// device found: USB serial adapters (ttyUSB*) first, then USB modems that
// speak CDC-ACM (ttyACM*), then the on-board ports (ttyS*), each family in
// the numeric order of its devices.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace smsmodem {

class PortResolver {
public:
    static std::vector<std::string> candidates(const std::filesystem::path& devices);
    // Empty when no device answers to `port` (1-based).
    static std::optional<std::string> device(int port, const char* namedDevice,
                                             const std::filesystem::path& devices);
};

} // namespace smsmodem
