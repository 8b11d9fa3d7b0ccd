#pragma once

// A private folder under /tmp for one far end's files (configuration, logs,
// audio). Its name carries the process id, since ctest runs tests side by
// side. It is removed with the object unless SIPCARD_KEEP_PEER_LOGS is set,
// so that a failed run can be looked at afterwards.

#include <filesystem>
#include <string>

namespace sipcard::test {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    // The whole text of a file in the folder; empty when it does not exist.
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

} // namespace sipcard::test
