// The inner loops of the rasteriser: one span of pixels in a row, shaded by
// texture stage 0, blended and depth-tested, one pixel at a time. The vector
// spans of span_sse2.h take over the common cases and fall back on these.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/graphics/pixel_ops.h"
#include "platform/graphics/raster_options.h"
#include "platform/graphics/rasterizer.h"

namespace platform::graphics::span {

constexpr int kTexelFractionBits = 24;    // texel coordinates stepped in 40.24 fixed point
constexpr int kColorFractionBits = 16;    // colour channels stepped in 16.16 fixed point
constexpr double kDepthMax = 16777215.0;  // D24

// The choice is a template argument of the span, so it costs no branch per pixel. Only Generic
// consults the StageCombine flags at run time; the other three each have a fixed formula in
// ShadePixel.
enum class Shade {
    Diffuse,
    Texture,
    TextureModulate,
    Generic
};
enum class BlendKind {
    None,
    SrcAlpha,
    Generic
};

// What stays fixed from pixel to pixel. ScalarSpan dereferences state at once, so it must be set
// and must outlive the span. With flatDiffuse on, flatColor is used whole and the colour fields of
// SpanValues are neither read nor stepped.
struct SpanContext {
    const RasterState* state = nullptr;
    TextureView texture;
    uint32_t alphaMask = 0;
    bool flatDiffuse = false;
    uint32_t flatColor = 0;
    SpanPath path = SpanPath::Plain;  // the vector code this triangle may use
};

// Values at the first pixel of a span and their steps per pixel.
struct SpanValues {
    // Levels carry the half-level bias of ToColorFixed, the steps do not: 127.6 is held as 128.1,
    // which the shift in ClampChannel cuts to 128.
    int32_t r, g, b, a;
    int32_t dr, dg, db, da;
    int64_t s, t;
    int64_t ds, dt;
    double z, dz;
};

// Expects i outside 0 .. size - 1: clamping takes any i that is not negative to the last texel.
// Modes other than clamp and mirror wrap.
inline int AddressOutside(int64_t i, int size, D3DTEXTUREADDRESS mode) {
    if (mode == D3DTADDRESS_CLAMP) {
        return i < 0 ? 0 : size - 1;
    }
    // Most texels outside lie within one picture width of it (the filter's
    // neighbours at the edges): no division for those.
    if (i >= -int64_t(size) && i < 2 * int64_t(size)) {
        if (mode == D3DTADDRESS_MIRROR) {
            // With size 4, -1 gives 0, 4 gives 3 and 7 gives 0: the edge texel is repeated before
            // the picture runs backwards.
            return int(i < 0 ? -1 - i : 2 * int64_t(size) - 1 - i);
        }
        return int(i < 0 ? i + size : i - size);
    }
    if (mode == D3DTADDRESS_MIRROR) {
        const int64_t period = 2 * int64_t(size);
        int64_t r = i % period;
        // The remainder takes the sign of i, so a negative one is moved up a period: for size 4, i
        // = -6 leaves -6, which becomes 2.
        if (r < 0) {
            r += period;
        }
        return int(r < size ? r : period - 1 - r);
    }
    int64_t r = i % size;
    return int(r < 0 ? r + size : r);
}

// Texel index for a texel coordinate under the sampler's address mode.
inline int Address(int64_t i, int size, D3DTEXTUREADDRESS mode) {
    // A negative i turns into a huge unsigned number, so one comparison checks both ends.
    if (static_cast<uint64_t>(i) < static_cast<uint64_t>(size)) {
        return int(i);
    }
    return AddressOutside(i, size, mode);
}

template <bool Bilinear>
inline uint32_t Sample(const TextureView& texture, const RasterState& state, int64_t s, int64_t t) {
    // The shift rounds down, also below zero: -0.25 gives texel -1, and its fraction bits then
    // give fx = 192, three quarters of the way to texel 0.
    const int64_t ix = s >> kTexelFractionBits;
    const int64_t iy = t >> kTexelFractionBits;
    const int width = texture.width;
    if constexpr (!Bilinear) {
        return texture.texels[Address(iy, texture.height, state.addressV) * width + Address(ix, width, state.addressU)];
    } else {
        const uint32_t fx = static_cast<uint32_t>(s >> (kTexelFractionBits - 8)) & 0xFF;
        const uint32_t fy = static_cast<uint32_t>(t >> (kTexelFractionBits - 8)) & 0xFF;
        // Down the columns first, then across: the order the vector spans use.
        const int x0 = Address(ix, width, state.addressU);
        // Each neighbour is addressed on its own, so at the right edge wrapping blends the last
        // texel with the first, while clamping blends it with itself.
        const int x1 = Address(ix + 1, width, state.addressU);
        const uint32_t* row0 = texture.texels + Address(iy, texture.height, state.addressV) * width;
        const uint32_t* row1 = texture.texels + Address(iy + 1, texture.height, state.addressV) * width;
        const uint32_t left = LerpPixel(row0[x0], row1[x0], fy);
        const uint32_t right = LerpPixel(row0[x1], row1[x1], fy);
        return LerpPixel(left, right, fx);
    }
}

// Clamps after the shift, as a stepped level may end slightly outside 0..255 and would otherwise
// spill into the neighbouring channel when packed.
inline uint32_t ClampChannel(int32_t fixedValue) {
    const int32_t value = fixedValue >> kColorFractionBits;
    return static_cast<uint32_t>(std::clamp(value, 0, 255));
}

inline uint32_t Diffuse(const SpanContext& context, const SpanValues& values) {
    if (context.flatDiffuse) {
        return context.flatColor;
    }
    return (ClampChannel(values.a) << 24) | (ClampChannel(values.r) << 16) | (ClampChannel(values.g) << 8) |
           ClampChannel(values.b);
}

// Starts from opaque white, so a factor that is switched off, or a texture that is absent, counts
// as 1.
inline uint32_t CombineGeneric(const StageCombine& combine, bool hasTexture, uint32_t texel, uint32_t diffuse) {
    uint32_t color = 0x00FFFFFF;
    uint32_t alpha = 0xFF000000;
    if (combine.colorTexture && hasTexture) {
        color = texel & 0x00FFFFFF;
    }
    if (combine.colorDiffuse) {
        color = ModulatePixel(color | 0xFF000000, diffuse | 0xFF000000) & 0x00FFFFFF;
    }
    if (combine.alphaTexture && hasTexture) {
        alpha = texel & 0xFF000000;
    }
    if (combine.alphaDiffuse) {
        alpha = Div255((alpha >> 24) * (diffuse >> 24)) << 24;
    }
    return color | alpha;
}

template <Shade S, bool Bilinear>
inline uint32_t ShadePixel(const SpanContext& context, const SpanValues& values) {
    if constexpr (S == Shade::Diffuse) {
        return Diffuse(context, values);
    } else if constexpr (S == Shade::Texture) {
        return Sample<Bilinear>(context.texture, *context.state, values.s, values.t);
    } else if constexpr (S == Shade::TextureModulate) {
        const uint32_t texel = Sample<Bilinear>(context.texture, *context.state, values.s, values.t);
        // Alpha is the texel's alone; the diffuse alpha plays no part in this mode.
        return (ModulatePixel(texel, Diffuse(context, values) | 0xFF000000) & 0x00FFFFFF) | (texel & 0xFF000000);
    } else {
        const bool hasTexture = context.texture.texels != nullptr;
        // Only this mode copes with null texels. Texture and TextureModulate sample
        // unconditionally, so they need a texture.
        const uint32_t texel = hasTexture ? Sample<Bilinear>(context.texture, *context.state, values.s, values.t) : 0;
        return CombineGeneric(context.state->combine, hasTexture, texel, Diffuse(context, values));
    }
}

inline uint32_t DepthValue(double z) {
    // The sum needs double precision: z = 1 gives 16777215.5, which truncates to the largest
    // 24-bit value, whereas a float would round it up to 16777216 and overflow the 24 bits.
    const double scaled = std::clamp(z, 0.0, 1.0) * kDepthMax + 0.5;
    return static_cast<uint32_t>(scaled);
}

// Steps its own copy of values, so the caller's stay at the first pixel. Without Depth, depthRow
// is not touched and may be null; a count of zero writes nothing.
template <Shade S, bool Bilinear, BlendKind B, bool Depth>
void ScalarSpan(const SpanContext& context, uint32_t* out, uint32_t* depthRow, int count, SpanValues values) {
    const RasterState& state = *context.state;
    const bool stepColor = !context.flatDiffuse && S != Shade::Texture;
    const bool stepTexel = S != Shade::Diffuse;
    for (int i = 0; i < count; ++i) {
        bool visible = true;
        if constexpr (Depth) {
            const uint32_t z = DepthValue(values.z);
            values.z += values.dz;
            visible = !state.depthTest || DepthPasses(state.depthFunc, z, depthRow[i]);
            // Depth is stored only for pixels that pass, before shading, and whatever their alpha
            // turns out to be.
            if (visible && state.depthWrite) {
                depthRow[i] = z;
            }
        }
        if (visible) {
            const uint32_t src = ShadePixel<S, Bilinear>(context, values);
            if constexpr (B == BlendKind::None) {
                // The mask is applied last, after any blending, so pixels written to an X8R8G8B8
                // target always end with alpha 255.
                out[i] = src | context.alphaMask;
            } else if constexpr (B == BlendKind::SrcAlpha) {
                out[i] = BlendSrcAlpha(src, out[i]) | context.alphaMask;
            } else {
                out[i] = BlendGeneric(src, out[i], state.srcBlend, state.destBlend) | context.alphaMask;
            }
        }
        // Hidden pixels are stepped over too; otherwise the visible ones after them would get the
        // colours and texels of earlier positions.
        if (stepColor) {
            values.r += values.dr;
            values.g += values.dg;
            values.b += values.db;
            values.a += values.da;
        }
        if (stepTexel) {
            values.s += values.ds;
            values.t += values.dt;
        }
    }
}

}  // namespace platform::graphics::span
