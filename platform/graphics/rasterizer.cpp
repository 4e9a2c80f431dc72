#include "platform/graphics/rasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/pixel_ops.h"

namespace platform::graphics {
namespace {

constexpr int kSubPixelBits = 8;         // vertex positions snap to 1/256 pixel
constexpr int kTexelFractionBits = 24;   // texel coordinates stepped in 40.24 fixed point
constexpr int kColorFractionBits = 16;   // colour channels stepped in 16.16 fixed point
constexpr double kTexelOne = double(int64_t(1) << kTexelFractionBits);
constexpr double kColorOne = double(1 << kColorFractionBits);
constexpr double kDepthMax = 16777215.0;  // D24
// Texture coordinates beyond this many texels are held there, so that the
// fixed-point stepping cannot overflow.
constexpr double kTexelLimit = 1048576.0;

int64_t FloorDiv(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) {
        --quotient;
    }
    return quotient;
}

// E(x, y) = a * x + b * y + c in fixed-point units; positive inside.
struct Edge {
    int64_t a = 0;
    int64_t b = 0;
    int64_t c = 0;
    bool topLeft = false;  // pixels exactly on a top or left edge belong to the triangle
};

Edge MakeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    Edge edge;
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    edge.a = -dy;
    edge.b = dx;
    edge.c = dy * x0 - dx * y0;
    edge.topLeft = edge.a > 0 || (edge.a == 0 && edge.b > 0);
    return edge;
}

// An attribute as a linear function of the pixel position.
struct Plane {
    double base = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double At(double x, double y) const { return base + dx * x + dy * y; }
};

struct PlaneBuilder {
    double x0, y0, x10, y10, x20, y20, inverseArea;

    Plane Make(double q0, double q1, double q2) const {
        Plane plane;
        const double q10 = q1 - q0;
        const double q20 = q2 - q0;
        plane.dx = (q10 * y20 - q20 * y10) * inverseArea;
        plane.dy = (q20 * x10 - q10 * x20) * inverseArea;
        plane.base = q0 - plane.dx * x0 - plane.dy * y0;
        return plane;
    }
};

enum class Shade { Diffuse, Texture, TextureModulate, Generic };
enum class BlendKind { None, SrcAlpha, Generic };

struct SpanContext {
    const RasterState* state = nullptr;
    TextureView texture;
    uint32_t alphaMask = 0;
    bool flatDiffuse = false;
    uint32_t flatColor = 0;
};

// Values at the first pixel of a span and their steps per pixel.
struct SpanValues {
    int32_t r, g, b, a;
    int32_t dr, dg, db, da;
    int64_t s, t;
    int64_t ds, dt;
    double z, dz;
};

int AddressOutside(int64_t i, int size, D3DTEXTUREADDRESS mode) {
    if (mode == D3DTADDRESS_CLAMP) {
        return i < 0 ? 0 : size - 1;
    }
    if (mode == D3DTADDRESS_MIRROR) {
        const int64_t period = 2 * int64_t(size);
        int64_t r = i % period;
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
    if (static_cast<uint64_t>(i) < static_cast<uint64_t>(size)) {
        return int(i);
    }
    return AddressOutside(i, size, mode);
}

template <bool Bilinear>
inline uint32_t Sample(const TextureView& texture, const RasterState& state, int64_t s, int64_t t) {
    const int64_t ix = s >> kTexelFractionBits;
    const int64_t iy = t >> kTexelFractionBits;
    const int width = texture.width;
    if constexpr (!Bilinear) {
        return texture.texels[Address(iy, texture.height, state.addressV) * width +
                              Address(ix, width, state.addressU)];
    } else {
        const uint32_t fx = static_cast<uint32_t>(s >> (kTexelFractionBits - 8)) & 0xFF;
        const uint32_t fy = static_cast<uint32_t>(t >> (kTexelFractionBits - 8)) & 0xFF;
        const int x0 = Address(ix, width, state.addressU);
        const int x1 = Address(ix + 1, width, state.addressU);
        const uint32_t* row0 = texture.texels + Address(iy, texture.height, state.addressV) * width;
        const uint32_t top = LerpPixel(row0[x0], row0[x1], fx);
        if (fy == 0) {
            return top;
        }
        const uint32_t* row1 = texture.texels + Address(iy + 1, texture.height, state.addressV) * width;
        const uint32_t bottom = LerpPixel(row1[x0], row1[x1], fx);
        return LerpPixel(top, bottom, fy);
    }
}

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
        return (ModulatePixel(texel, Diffuse(context, values) | 0xFF000000) & 0x00FFFFFF) | (texel & 0xFF000000);
    } else {
        const bool hasTexture = context.texture.texels != nullptr;
        const uint32_t texel = hasTexture ? Sample<Bilinear>(context.texture, *context.state, values.s, values.t) : 0;
        return CombineGeneric(context.state->combine, hasTexture, texel, Diffuse(context, values));
    }
}

inline uint32_t DepthValue(double z) {
    const double scaled = std::clamp(z, 0.0, 1.0) * kDepthMax + 0.5;
    return static_cast<uint32_t>(scaled);
}

template <Shade S, bool Bilinear, BlendKind B, bool Depth>
void ShadeSpan(const SpanContext& context, uint32_t* out, uint32_t* depthRow, int count, SpanValues values) {
    const RasterState& state = *context.state;
    const bool stepColor = !context.flatDiffuse && S != Shade::Texture;
    const bool stepTexel = S != Shade::Diffuse;
    for (int i = 0; i < count; ++i) {
        bool visible = true;
        if constexpr (Depth) {
            const uint32_t z = DepthValue(values.z);
            values.z += values.dz;
            visible = !state.depthTest || DepthPasses(state.depthFunc, z, depthRow[i]);
            if (visible && state.depthWrite) {
                depthRow[i] = z;
            }
        }
        if (visible) {
            const uint32_t src = ShadePixel<S, Bilinear>(context, values);
            if constexpr (B == BlendKind::None) {
                out[i] = src | context.alphaMask;
            } else if constexpr (B == BlendKind::SrcAlpha) {
                out[i] = BlendSrcAlpha(src, out[i]) | context.alphaMask;
            } else {
                out[i] = BlendGeneric(src, out[i], state.srcBlend, state.destBlend) | context.alphaMask;
            }
        }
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

using SpanFunction = void (*)(const SpanContext&, uint32_t*, uint32_t*, int, SpanValues);

template <Shade S, bool Bilinear, BlendKind B>
SpanFunction PickDepth(bool depth) {
    return depth ? &ShadeSpan<S, Bilinear, B, true> : &ShadeSpan<S, Bilinear, B, false>;
}

template <Shade S, bool Bilinear>
SpanFunction PickBlend(BlendKind blend, bool depth) {
    switch (blend) {
        case BlendKind::None:
            return PickDepth<S, Bilinear, BlendKind::None>(depth);
        case BlendKind::SrcAlpha:
            return PickDepth<S, Bilinear, BlendKind::SrcAlpha>(depth);
        default:
            return PickDepth<S, Bilinear, BlendKind::Generic>(depth);
    }
}

template <Shade S>
SpanFunction PickFilter(bool bilinear, BlendKind blend, bool depth) {
    return bilinear ? PickBlend<S, true>(blend, depth) : PickBlend<S, false>(blend, depth);
}

SpanFunction PickSpan(Shade shade, bool bilinear, BlendKind blend, bool depth) {
    switch (shade) {
        case Shade::Diffuse:
            return PickFilter<Shade::Diffuse>(false, blend, depth);
        case Shade::Texture:
            return PickFilter<Shade::Texture>(bilinear, blend, depth);
        case Shade::TextureModulate:
            return PickFilter<Shade::TextureModulate>(bilinear, blend, depth);
        default:
            return PickFilter<Shade::Generic>(bilinear, blend, depth);
    }
}

BlendKind ChooseBlend(const RasterState& state) {
    if (!state.blend || (state.srcBlend == D3DBLEND_ONE && state.destBlend == D3DBLEND_ZERO)) {
        return BlendKind::None;
    }
    if (state.srcBlend == D3DBLEND_SRCALPHA && state.destBlend == D3DBLEND_INVSRCALPHA) {
        return BlendKind::SrcAlpha;
    }
    return BlendKind::Generic;
}

// The cheapest shading that gives the same result as the stage's combination.
Shade ChooseShade(const RasterState& state, bool flat, uint32_t flatColor) {
    const StageCombine& combine = state.combine;
    const bool textured = state.texture.texels != nullptr;
    const bool colorTexture = combine.colorTexture && textured;
    const bool alphaTexture = combine.alphaTexture && textured;
    if (!colorTexture && !alphaTexture) {
        return combine.colorDiffuse && combine.alphaDiffuse ? Shade::Diffuse : Shade::Generic;
    }
    const bool whiteColor = flat && (flatColor & 0x00FFFFFF) == 0x00FFFFFF;
    const bool opaqueAlpha = flat && (flatColor >> 24) == 0xFF;
    const bool colorDiffuse = combine.colorDiffuse && !whiteColor;
    const bool alphaDiffuse = combine.alphaDiffuse && !opaqueAlpha;
    if (colorTexture && alphaTexture && !alphaDiffuse) {
        return colorDiffuse ? Shade::TextureModulate : Shade::Texture;
    }
    return Shade::Generic;
}

uint32_t PackColor(const RasterVertex& v) {
    auto channel = [](float value) {
        return static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    return (channel(v.a) << 24) | (channel(v.r) << 16) | (channel(v.g) << 8) | channel(v.b);
}

int32_t ToColorFixed(double value) {
    return static_cast<int32_t>(std::lround(value * kColorOne)) + (1 << (kColorFractionBits - 1));
}

int64_t ToTexelFixed(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return std::llround(std::clamp(value, -kTexelLimit, kTexelLimit) * kTexelOne);
}

bool Culled(D3DCULL cull, int64_t area) {
    // With y downwards a positive area is a clockwise triangle on screen.
    if (cull == D3DCULL_CW) {
        return area > 0;
    }
    if (cull == D3DCULL_CCW) {
        return area < 0;
    }
    return false;
}

}  // namespace

int64_t DrawTriangle(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, const RasterState& state,
                     RenderTarget& target) {
    const RasterVertex* in[3] = {&v0, &v1, &v2};
    int64_t fx[3];
    int64_t fy[3];
    for (int i = 0; i < 3; ++i) {
        fx[i] = std::llround(double(in[i]->x) * (1 << kSubPixelBits));
        fy[i] = std::llround(double(in[i]->y) * (1 << kSubPixelBits));
    }
    int64_t area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fx[2] - fx[0]) * (fy[1] - fy[0]);
    if (area == 0 || Culled(state.cull, area)) {
        return 0;
    }
    if (area < 0) {
        std::swap(in[1], in[2]);
        std::swap(fx[1], fx[2]);
        std::swap(fy[1], fy[2]);
        area = -area;
    }

    const int clipLeft = std::max(state.clipLeft, 0);
    const int clipTop = std::max(state.clipTop, 0);
    const int clipRight = std::min(state.clipRight, target.width);
    const int clipBottom = std::min(state.clipBottom, target.height);
    const int64_t one = 1 << kSubPixelBits;
    const int64_t minY = std::min({fy[0], fy[1], fy[2]});
    const int64_t maxY = std::max({fy[0], fy[1], fy[2]});
    const int64_t firstRow = std::max<int64_t>(clipTop, -FloorDiv(-minY, one));
    const int64_t lastRow = std::min<int64_t>(clipBottom - 1, FloorDiv(maxY, one));
    if (firstRow > lastRow || clipLeft >= clipRight) {
        return 0;
    }

    const Edge edges[3] = {MakeEdge(fx[0], fy[0], fx[1], fy[1]), MakeEdge(fx[1], fy[1], fx[2], fy[2]),
                           MakeEdge(fx[2], fy[2], fx[0], fy[0])};

    // Attribute planes over the snapped positions, in pixels.
    const double scale = 1.0 / one;
    const double x0 = fx[0] * scale, y0 = fy[0] * scale;
    const PlaneBuilder builder{x0,           y0, fx[1] * scale - x0, fy[1] * scale - y0, fx[2] * scale - x0,
                               fy[2] * scale - y0, 1.0 / (double(area) * scale * scale)};

    SpanContext context;
    context.state = &state;
    context.texture = state.texture;
    context.alphaMask = target.alphaMask;
    const uint32_t color0 = PackColor(*in[0]);
    context.flatDiffuse = color0 == PackColor(*in[1]) && color0 == PackColor(*in[2]);
    context.flatColor = color0;

    const Shade shade = ChooseShade(state, context.flatDiffuse, color0);
    const bool depth = target.depth && (state.depthTest || state.depthWrite);
    const SpanFunction span = PickSpan(shade, state.bilinear, ChooseBlend(state), depth);

    Plane red, green, blue, alpha, s, t, z;
    if (!context.flatDiffuse) {
        red = builder.Make(in[0]->r, in[1]->r, in[2]->r);
        green = builder.Make(in[0]->g, in[1]->g, in[2]->g);
        blue = builder.Make(in[0]->b, in[1]->b, in[2]->b);
        alpha = builder.Make(in[0]->a, in[1]->a, in[2]->a);
    }
    if (state.texture.texels) {
        // Texel space: texel i covers i .. i + 1; filtering samples around
        // texel centres, so bilinear coordinates are shifted by half a texel.
        const double w = state.texture.width;
        const double h = state.texture.height;
        const double shift = state.bilinear ? 0.5 : 0.0;
        auto texel = [](double coordinate, double size) {
            if (!std::isfinite(coordinate)) {
                return 0.0;
            }
            return std::clamp(coordinate * size, -kTexelLimit, kTexelLimit);
        };
        s = builder.Make(texel(in[0]->u, w), texel(in[1]->u, w), texel(in[2]->u, w));
        t = builder.Make(texel(in[0]->v, h), texel(in[1]->v, h), texel(in[2]->v, h));
        s.base -= shift;
        t.base -= shift;
    }
    if (depth) {
        z = builder.Make(in[0]->z, in[1]->z, in[2]->z);
    }

    int64_t covered = 0;
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const int64_t y = row << kSubPixelBits;
        int64_t left = clipLeft;
        int64_t right = clipRight - 1;
        bool empty = false;
        for (const Edge& edge : edges) {
            const int64_t rest = edge.b * y + edge.c + (edge.topLeft ? 1 : 0);
            const int64_t perPixel = edge.a << kSubPixelBits;
            if (perPixel > 0) {
                left = std::max(left, FloorDiv(-rest, perPixel) + 1);
            } else if (perPixel < 0) {
                right = std::min(right, -FloorDiv(-rest, -perPixel) - 1);
            } else if (rest <= 0) {
                empty = true;
            }
        }
        if (empty || left > right) {
            continue;
        }
        const int count = static_cast<int>(right - left + 1);
        const double px = double(left);
        const double py = double(row);
        SpanValues values{};
        if (!context.flatDiffuse) {
            values.r = ToColorFixed(red.At(px, py));
            values.g = ToColorFixed(green.At(px, py));
            values.b = ToColorFixed(blue.At(px, py));
            values.a = ToColorFixed(alpha.At(px, py));
            values.dr = static_cast<int32_t>(std::lround(red.dx * kColorOne));
            values.dg = static_cast<int32_t>(std::lround(green.dx * kColorOne));
            values.db = static_cast<int32_t>(std::lround(blue.dx * kColorOne));
            values.da = static_cast<int32_t>(std::lround(alpha.dx * kColorOne));
        }
        if (state.texture.texels) {
            values.s = ToTexelFixed(s.At(px, py));
            values.t = ToTexelFixed(t.At(px, py));
            values.ds = ToTexelFixed(s.dx);
            values.dt = ToTexelFixed(t.dx);
        }
        if (depth) {
            values.z = z.At(px, py);
            values.dz = z.dx;
        }
        uint32_t* out = target.color + row * target.width + left;
        uint32_t* depthRow = depth ? target.depth + row * target.width + left : nullptr;
        span(context, out, depthRow, count, values);
        covered += count;
    }
    return covered;
}

}  // namespace platform::graphics
