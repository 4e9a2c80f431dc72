// Pixel arithmetic on packed 0xAARRGGBB values: 8-bit channels, two channels
// per 32-bit multiply where the factor is shared.
#pragma once

#include <cstdint>

#include "platform/d3d9.h"

namespace platform::graphics {

constexpr uint32_t kLaneMask = 0x00FF00FFu;

// Rounds each of two 16-bit lanes (each at most 255 * 255) divided by 255.
inline uint32_t Div255Lanes(uint32_t lanes) {
    lanes += 0x00800080u;
    lanes += (lanes >> 8) & kLaneMask;
    return (lanes >> 8) & kLaneMask;
}

inline uint32_t Div255(uint32_t value) {
    value += 128;
    return (value + (value >> 8)) >> 8;
}

// Half of the 256 the lerp divides by: its results round to nearest.
constexpr uint32_t kLerpHalf = 0x00800080u;

// a + (b - a) * f / 256 for every channel, f in 0..255, rounded to nearest.
// Each 16-bit lane holds at most 255 * 256 + 128, so lanes never carry.
inline uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kLaneMask) * g + (b & kLaneMask) * f + kLerpHalf) >> 8) & kLaneMask;
    const uint32_t ag = (((a >> 8) & kLaneMask) * g + ((b >> 8) & kLaneMask) * f + kLerpHalf) & ~kLaneMask;
    return rb | ag;
}

// Channel-wise product of two colours (255 stands for 1).
inline uint32_t ModulatePixel(uint32_t x, uint32_t y) {
    const uint32_t a = Div255((x >> 24) * (y >> 24));
    const uint32_t r = Div255(((x >> 16) & 0xFF) * ((y >> 16) & 0xFF));
    const uint32_t g = Div255(((x >> 8) & 0xFF) * ((y >> 8) & 0xFF));
    const uint32_t b = Div255((x & 0xFF) * (y & 0xFF));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// src * srcAlpha + dst * (1 - srcAlpha), alpha included.
inline uint32_t BlendSrcAlpha(uint32_t src, uint32_t dst) {
    const uint32_t alpha = src >> 24;
    if (alpha == 255) {
        return src;
    }
    if (alpha == 0) {
        return dst;
    }
    const uint32_t inverse = 255 - alpha;
    const uint32_t rb = (src & kLaneMask) * alpha + (dst & kLaneMask) * inverse;
    const uint32_t ag = ((src >> 8) & kLaneMask) * alpha + ((dst >> 8) & kLaneMask) * inverse;
    return Div255Lanes(rb) | (Div255Lanes(ag) << 8);
}

// One blend factor applied to one channel (value and factor 0..255).
inline uint32_t BlendFactorChannel(D3DBLEND factor, uint32_t channel, uint32_t src, uint32_t dst, int shift) {
    const uint32_t srcAlpha = src >> 24;
    const uint32_t dstAlpha = dst >> 24;
    uint32_t weight = 0;
    switch (factor) {
        case D3DBLEND_ZERO:
            weight = 0;
            break;
        case D3DBLEND_ONE:
            weight = 255;
            break;
        case D3DBLEND_SRCCOLOR:
            weight = (src >> shift) & 0xFF;
            break;
        case D3DBLEND_INVSRCCOLOR:
            weight = 255 - ((src >> shift) & 0xFF);
            break;
        case D3DBLEND_SRCALPHA:
            weight = srcAlpha;
            break;
        case D3DBLEND_INVSRCALPHA:
            weight = 255 - srcAlpha;
            break;
        case D3DBLEND_DESTALPHA:
            weight = dstAlpha;
            break;
        case D3DBLEND_INVDESTALPHA:
            weight = 255 - dstAlpha;
            break;
        case D3DBLEND_DESTCOLOR:
            weight = (dst >> shift) & 0xFF;
            break;
        case D3DBLEND_INVDESTCOLOR:
            weight = 255 - ((dst >> shift) & 0xFF);
            break;
        default:
            weight = 255;
            break;
    }
    return channel * weight;
}

// Any pair of blend factors, channel by channel, saturating as Direct3D does.
inline uint32_t BlendGeneric(uint32_t src, uint32_t dst, D3DBLEND srcFactor, D3DBLEND destFactor) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        uint32_t sum = Div255(BlendFactorChannel(srcFactor, s, src, dst, shift)) +
                       Div255(BlendFactorChannel(destFactor, d, src, dst, shift));
        if (sum > 255) {
            sum = 255;
        }
        out |= sum << shift;
    }
    return out;
}

inline bool DepthPasses(D3DCMPFUNC func, uint32_t incoming, uint32_t stored) {
    switch (func) {
        case D3DCMP_NEVER:
            return false;
        case D3DCMP_LESS:
            return incoming < stored;
        case D3DCMP_EQUAL:
            return incoming == stored;
        case D3DCMP_LESSEQUAL:
            return incoming <= stored;
        case D3DCMP_GREATER:
            return incoming > stored;
        case D3DCMP_NOTEQUAL:
            return incoming != stored;
        case D3DCMP_GREATEREQUAL:
            return incoming >= stored;
        default:
            return true;
    }
}

}  // namespace platform::graphics
