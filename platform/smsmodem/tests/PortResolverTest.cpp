/*
 * Tests PortResolver against a throwaway folder of small files. candidates must list only ttyUSB,
 * ttyACM and ttyS names that end in a number, in that group order and in numeric order within a
 * group. device must map 1-based ports onto that list, unless a device is named, in which case
 * that device serves every port.
 */
#include "PortResolver.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using smsmodem::PortResolver;

namespace {

class PortResolverTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at once from sharing
        // files.
        folder_ =
            std::filesystem::temp_directory_path() / ("smsmodem-dev-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // Files are created out of order to show that creation order does not matter. ttySX, tty0
        // and ttyS are there only to be left out.
        for (const char* name :
             {"ttyS10", "ttyS2", "ttyS0", "ttyACM0", "ttyUSB1", "ttyUSB0", "ttySX", "tty0", "ttyS"})
            std::ofstream(folder_ / name).put('\n');
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string at(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(PortResolverTest, NumbersUsbThenAcmThenOnBoardInNumericOrder) {
    const std::vector<std::string> expected{at("ttyUSB0"), at("ttyUSB1"), at("ttyACM0"),
                                            at("ttyS0"),   at("ttyS2"),   at("ttyS10")};
    EXPECT_EQ(PortResolver::candidates(folder_), expected);
    EXPECT_EQ(PortResolver::device(1, nullptr, folder_), at("ttyUSB0"));
    // An empty named device counts as none, so the list is used.
    EXPECT_EQ(PortResolver::device(6, "", folder_), at("ttyS10"));
    EXPECT_FALSE(PortResolver::device(7, nullptr, folder_));
    EXPECT_FALSE(PortResolver::device(0, nullptr, folder_));
}

TEST_F(PortResolverTest, NamedDeviceServesEveryPort) {
    // A named device is returned even for port 22, far past the six listed.
    EXPECT_EQ(PortResolver::device(22, "/dev/pts/9", folder_), "/dev/pts/9");
}

} // namespace
