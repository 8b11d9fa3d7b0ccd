/*
 * Reads a mu-law piece file into memory and maps it to A-law in place, and read sizes its own
 * buffer from the file size.
 */
#include "PieceLoader.h"

#include "MulawToAlaw.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace sayline {

size_t PieceLoader::load(const std::filesystem::path& mulawFile, uint8_t* buffer, size_t capacity) {
    if (buffer == nullptr || capacity == 0)
        return 0;
    std::FILE* file = std::fopen(mulawFile.c_str(), "rb");
    if (file == nullptr)
        return 0;
    // A file longer than capacity is cut at capacity.
    const size_t loaded = std::fread(buffer, 1, capacity, file);
    std::fclose(file);
    MulawToAlaw::mapInPlace(buffer, loaded);
    return loaded;
}

std::vector<uint8_t> PieceLoader::read(const std::filesystem::path& mulawFile) {
    std::error_code error;
    const auto size = std::filesystem::file_size(mulawFile, error);
    // If the size cannot be read the buffer is empty, load returns 0, and the piece is empty.
    std::vector<uint8_t> piece(error ? 0 : std::min<uintmax_t>(size, kMaxPieceBytes));
    piece.resize(load(mulawFile, piece.data(), piece.size()));
    return piece;
}

} // namespace sayline
