/*
 * Clears the target and then blends the picture over it pixel by pixel, with count in pixels and
 * the picture's top byte as alpha; the result is opaque.
 */
#include "bench/floor.h"

#include <cstring>

namespace {

// One channel of src * alpha + dst * (255 - alpha), rounded division by 255.
inline uint32_t BlendChannel(uint32_t src, uint32_t dst, uint32_t alpha) {
    uint32_t sum = src * alpha + dst * (255 - alpha) + 128;
    // Source 200 over 100 at alpha 128 gives sum 38428, then (38428 + 150) >> 8 = 150.
    return (sum + (sum >> 8)) >> 8;
}

}  // namespace

void FloorFrame(uint32_t* target, const uint32_t* picture, size_t count, uint32_t clearColor) {
    std::memset(target, int(clearColor & 0xFF), count * sizeof(uint32_t));
    for (size_t i = 0; i < count; ++i) {
        const uint32_t src = picture[i];
        const uint32_t dst = target[i];
        const uint32_t alpha = src >> 24;
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            out |= BlendChannel((src >> shift) & 0xFF, (dst >> shift) & 0xFF, alpha) << shift;
        }
        target[i] = out;
    }
}
