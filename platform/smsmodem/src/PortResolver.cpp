/*
 * Maps a 1-based port number to a device path. A non-empty named device wins outright. Otherwise
 * candidates() lists the serial devices under `devices`, and the port indexes that list.
 */
#include "PortResolver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

namespace smsmodem {

std::vector<std::string> PortResolver::candidates(const std::filesystem::path& devices) {
    static constexpr std::array<std::string_view, 3> families{"ttyUSB", "ttyACM", "ttyS"};
    std::vector<std::string> found;
    // Runs one directory scan per family, so the family order decides the list order before the
    // numeric order does.
    for (std::string_view family : families) {
        std::vector<std::pair<unsigned long, std::string>> members;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(devices, error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(family))
                continue;
            const std::string_view digits = std::string_view(name).substr(family.size());
            unsigned long index = 0;
            const auto [end, bad] =
                std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // The rest of the name must be all digits. "ttyUSB0" passes, while "ttyUSB" and
            // "ttySAC0" are skipped.
            if (digits.empty() || bad != std::errc() || end != digits.data() + digits.size())
                continue;
            members.emplace_back(index, entry.path().string());
        }
        // Sorting on the parsed index puts ttyUSB2 before ttyUSB10, which text order would not.
        std::sort(members.begin(), members.end());
        for (auto& member : members)
            found.push_back(std::move(member.second));
    }
    return found;
}

std::optional<std::string> PortResolver::device(int port, const char* namedDevice,
                                                const std::filesystem::path& devices) {
    // The named device serves every port number, even one with no matching device.
    if (namedDevice != nullptr && *namedDevice != '\0')
        return std::string(namedDevice);
    const std::vector<std::string> found = candidates(devices);
    // With ttyUSB0 and ttyACM0 present, port 2 gives ttyACM0, while 0 or 3 give nothing.
    if (port < 1 || static_cast<std::size_t>(port) > found.size())
        return std::nullopt;
    return found[static_cast<std::size_t>(port) - 1];
}

} // namespace smsmodem
