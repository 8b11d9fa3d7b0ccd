/*
 * Creates a uniquely named folder with mkdtemp, reads and writes whole files in it, and removes it
 * with everything inside on destruction.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace sipcard::test {

ScratchFolder::ScratchFolder(const std::string& purpose) {
    std::string pattern =
        "/tmp/sipcard-" + purpose + "-" + std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the name actually made.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (std::getenv("SIPCARD_KEEP_PEER_LOGS") != nullptr)
        return;
    // The error_code overload keeps remove_all from throwing inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ScratchFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open or write leaves the stream failed, so either throws.
    if (!out)
        throw std::runtime_error("cannot write " + file(name).string());
}

} // namespace sipcard::test
