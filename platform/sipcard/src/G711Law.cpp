/*
 * Converts G.711 samples between µ-law and A-law one byte at a time with spandsp's converters;
 * `out` must hold `length` bytes.
 */
#include "sipcard/G711Law.h"

#include <spandsp.h>

namespace sipcard {

void G711Law::ulawToAlaw(const uint8_t* in, size_t length, uint8_t* out) {
    for (size_t i = 0; i < length; ++i)
        out[i] = ulaw_to_alaw(in[i]);
}

void G711Law::alawToUlaw(const uint8_t* in, size_t length, uint8_t* out) {
    for (size_t i = 0; i < length; ++i)
        out[i] = alaw_to_ulaw(in[i]);
}

} // namespace sipcard
