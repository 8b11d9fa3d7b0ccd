#pragma once
#include <cstddef>
#include <cstdint>

namespace sipcard {

// The card's lines carry A-law; a far end may send or want µ-law instead.
class G711Law {
public:
    static void ulawToAlaw(const uint8_t* in, size_t length, uint8_t* out);
    static void alawToUlaw(const uint8_t* in, size_t length, uint8_t* out);
};

} // namespace sipcard
