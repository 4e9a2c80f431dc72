#include "platform/graphics/rasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/pixel_ops.h"
#include "platform/graphics/row_planes.h"
#include "platform/graphics/span.h"
#include "platform/graphics/span_avx512.h"
#include "platform/graphics/span_wasm.h"

namespace platform::graphics {
namespace {

using namespace span;

constexpr int kSubPixelBits = 8;  // vertex positions snap to 1/256 pixel
// Largest vertex coordinate, in pixels, whose edge products fit 64 bits.
constexpr double kMaxCoordinate = 1 << 20;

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

// Walks one edge down the rows. Per row the edge bounds the span by the
// first pixel inside it: for an edge with a != 0 that is floor(N / d) with
// N = -(b * y + c) (plus the fill-rule bias) and d = |a| per pixel. N changes
// by the same amount every row, so quotient and remainder are carried from
// row to row with additions; only the start needs a division.
struct EdgeWalker {
    int kind = 0;           // +1 bounds the left end, -1 the right end, 0 horizontal
    int64_t divisor = 1;    // |a| per pixel, > 0
    int64_t quotient = 0;   // floor(N / divisor)
    int64_t remainder = 0;  // N - quotient * divisor, in 0 .. divisor - 1
    int64_t stepQuotient = 0;
    int64_t stepRemainder = 0;
    int64_t numerator = 0;  // N itself, for horizontal edges
    int64_t step = 0;       // change of N per row

    void NextRow() {
        numerator += step;
        quotient += stepQuotient;
        remainder += stepRemainder;
        // The carry into the quotient without a branch: on slanted edges it
        // comes and goes from row to row and would be mispredicted.
        const int64_t carry = remainder >= divisor ? 1 : 0;
        remainder -= divisor & -carry;
        quotient += carry;
    }

    void Bound(int64_t* left, int64_t* right, bool* empty) const {
        if (kind > 0) {
            *left = std::max(*left, quotient + 1);
        } else if (kind < 0) {
            *right = std::min(*right, -quotient - 1);
        } else if (numerator >= 0) {
            *empty = true;
        }
    }
};

EdgeWalker StartEdge(const Edge& edge, int64_t firstRow) {
    EdgeWalker walker;
    const int64_t perPixel = edge.a << kSubPixelBits;
    walker.numerator = -(edge.b * (firstRow << kSubPixelBits) + edge.c + (edge.topLeft ? 1 : 0));
    walker.step = -(edge.b << kSubPixelBits);
    if (perPixel == 0) {
        return walker;
    }
    walker.kind = perPixel > 0 ? 1 : -1;
    walker.divisor = perPixel > 0 ? perPixel : -perPixel;
    walker.quotient = FloorDiv(walker.numerator, walker.divisor);
    walker.remainder = walker.numerator - walker.quotient * walker.divisor;
    if (walker.step != 0) {
        walker.stepQuotient = FloorDiv(walker.step, walker.divisor);
        walker.stepRemainder = walker.step - walker.stepQuotient * walker.divisor;
    }
    return walker;
}

// Rows lie a whole target width apart, a page or more, where the
// processor's own prefetching does not follow; a primitive's pixels are
// asked for this many rows before they are drawn, the span's cache lines
// as the current row has them (the span of a later row lies near it).
constexpr int64_t kPrefetchRows = 4;
constexpr int kPixelsPerLine = 16;
// Along a row the processor follows by itself once it has seen a few
// lines: of a long span only its first lines are asked for (asking for all
// of a 1024-pixel row cost the info screen's pass about a twentieth of its
// time), of a short one (a sprite's or a glyph's row) all of them.
constexpr int kPrefetchPixelsPerRow = 4 * kPixelsPerLine;

void PrefetchPixels(const uint32_t* first, int count) {
    if (count > kPrefetchPixelsPerRow) {
        for (int i = 0; i < kPrefetchPixelsPerRow; i += kPixelsPerLine) {
            __builtin_prefetch(first + i, 1);
        }
        return;
    }
    for (int i = 0; i < count; i += kPixelsPerLine) {
        __builtin_prefetch(first + i, 1);
    }
    __builtin_prefetch(first + count - 1, 1);
}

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

#if defined(BRELK_SPAN_SSE2)
// A whole-texel run in the widest vector code the triangle may use.
template <bool Modulate, BlendKind B>
void WholeTexels(const SpanContext& context, uint32_t* out, int count, const uint32_t* texels) {
#if defined(BRELK_SPAN_AVX512)
    if (context.path == SpanPath::Avx512) {
        WholeTexelsAvx512<Modulate, B>(context, out, count, texels);
        return;
    }
#endif
#if defined(BRELK_SPAN_AVX2)
    if (context.path == SpanPath::Avx2) {
        WholeTexelsAvx2<Modulate, B>(context, out, count, texels);
        return;
    }
#endif
#if defined(BRELK_SPAN_WASM)
    WholeTexelsWasm<Modulate, B>(context, out, count, texels);
    return;
#endif
    WholeTexelsSse2<Modulate, B>(context, out, count, texels);
}

// Textured spans in vector code: along a texel row when the span runs along
// one, otherwise pixel pair by pixel pair.
template <bool Modulate, BlendKind B>
void TexturedSpanVector(const SpanContext& context, uint32_t* out, int count, const SpanValues& values) {
    if (const uint32_t* texels = WholeTexelRun<true>(context, count, values)) {
        WholeTexels<Modulate, B>(context, out, count, texels);
        return;
    }
    int64_t first = 0;
#if defined(BRELK_SPAN_AVX512)
    if (context.path == SpanPath::Avx512) {
        if (const uint16_t* row = FilterTexelRow(context, count, values, &first, &FilterTexelQuadsAvx512)) {
            RowPixelsAvx512<Modulate, B>(context, out, count, values, row, first);
            return;
        }
        TexturedSpanSse2<Modulate, B>(context, out, count, values);
        return;
    }
#endif
#if defined(BRELK_SPAN_AVX2)
    if (context.path == SpanPath::Avx2) {
        if (const uint16_t* row = FilterTexelRow(context, count, values, &first, &FilterTexelQuadsAvx2)) {
            RowPixelsAvx2<Modulate, B>(context, out, count, values, row, first);
            return;
        }
        TexturedSpanSse2<Modulate, B>(context, out, count, values);
        return;
    }
#endif
#if defined(BRELK_SPAN_WASM)
    if (const uint16_t* row = FilterTexelRow(context, count, values, &first, &FilterTexelQuadsWasm)) {
        RowPixelsWasm<Modulate, B>(context, out, count, values, row, first);
        return;
    }
    TexturedSpanSse2<Modulate, B>(context, out, count, values);
    return;
#endif
    if (const uint16_t* row = FilterTexelRow(context, count, values, &first)) {
        RowPixelsSse2<Modulate, B>(context, out, count, values.s, values.ds, row, first);
        return;
    }
    TexturedSpanSse2<Modulate, B>(context, out, count, values);
}
#endif

// One span: the vector loops where they apply, the scalar loop otherwise.
template <Shade S, bool Bilinear, BlendKind B, bool Depth>
void ShadeSpan(const SpanContext& context, uint32_t* out, uint32_t* depthRow, int count, const SpanValues& values) {
#if defined(BRELK_SPAN_SSE2)
    if constexpr (!Depth && B != BlendKind::Generic) {
        if (context.path == SpanPath::Plain) {
            ScalarSpan<S, Bilinear, B, Depth>(context, out, depthRow, count, values);
            return;
        }
        constexpr bool kTextured = S == Shade::Texture || S == Shade::TextureModulate;
        if constexpr (Bilinear && kTextured) {
            if (S == Shade::Texture || context.flatDiffuse) {
                TexturedSpanVector<S == Shade::TextureModulate, B>(context, out, count, values);
                return;
            }
        }
        if constexpr (!Bilinear && kTextured) {
            if (S == Shade::Texture || context.flatDiffuse) {
                if (const uint32_t* texels = WholeTexelRun<false>(context, count, values)) {
                    WholeTexels<S == Shade::TextureModulate, B>(context, out, count, texels);
                    return;
                }
            }
        }
        if constexpr (S == Shade::Diffuse) {
            if (context.flatDiffuse) {
                FlatSpanSse2<B>(context, out, count);
                return;
            }
        }
    }
#endif
    ScalarSpan<S, Bilinear, B, Depth>(context, out, depthRow, count, values);
}

using SpanFunction = void (*)(const SpanContext&, uint32_t*, uint32_t*, int, const SpanValues&);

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

BlendKind ChooseBlend(const RasterState& state, Shade shade) {
    if (!state.blend || (state.srcBlend == D3DBLEND_ONE && state.destBlend == D3DBLEND_ZERO)) {
        return BlendKind::None;
    }
    if (state.srcBlend == D3DBLEND_SRCALPHA && state.destBlend == D3DBLEND_INVSRCALPHA) {
        // Alpha from an opaque texture alone is 255 at every pixel, filtered
        // or not, and such a blend leaves the source as it is.
        const bool textureAlpha = shade == Shade::Texture || shade == Shade::TextureModulate;
        if (textureAlpha && state.texture.opaque) {
            return BlendKind::None;
        }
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
        if (!(value > 0.0f)) {
            return 0u;
        }
        return static_cast<uint32_t>(std::min<int64_t>(RoundToInt(value), 255));
    };
    return (channel(v.a) << 24) | (channel(v.r) << 16) | (channel(v.g) << 8) | channel(v.b);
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

// A convex polygon of three or four corners (a triangle, or a parallelogram
// whose attributes are affine over it) rasterised as one primitive: its
// edges bound each row's span, and the attribute planes come from its first
// three corners.
int64_t DrawConvex(const RasterVertex* const* corners, int count, const RasterState& state, RenderTarget& target) {
    const RasterVertex* in[4] = {corners[0], corners[1], corners[2], count > 3 ? corners[3] : nullptr};
    int64_t fx[4];
    int64_t fy[4];
    for (int i = 0; i < count; ++i) {
        // Clipping keeps vertices near the screen; anything else is not a
        // triangle this fixed-point setup can hold, and is not drawn.
        if (!(std::fabs(in[i]->x) <= kMaxCoordinate) || !(std::fabs(in[i]->y) <= kMaxCoordinate)) {
            return 0;
        }
        fx[i] = RoundToInt(double(in[i]->x) * (1 << kSubPixelBits));
        fy[i] = RoundToInt(double(in[i]->y) * (1 << kSubPixelBits));
    }
    // The first three corners' area: orientation and attribute planes.
    int64_t area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fx[2] - fx[0]) * (fy[1] - fy[0]);
    if (area == 0 || Culled(state.cull, area)) {
        return 0;
    }
    if (area < 0) {
        // The same polygon with its corners the other way round, clockwise on
        // screen, still starting at corner 0.
        std::reverse(in + 1, in + count);
        std::reverse(fx + 1, fx + count);
        std::reverse(fy + 1, fy + count);
        area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fx[2] - fx[0]) * (fy[1] - fy[0]);
    }

    const int clipLeft = std::max(state.clipLeft, 0);
    const int clipTop = std::max(state.clipTop, 0);
    const int clipRight = std::min(state.clipRight, target.width);
    const int clipBottom = std::min(state.clipBottom, target.height);
    const int64_t one = 1 << kSubPixelBits;
    const int64_t minY = *std::min_element(fy, fy + count);
    const int64_t maxY = *std::max_element(fy, fy + count);
    const int64_t firstRow = std::max<int64_t>(clipTop, -FloorDiv(-minY, one));
    const int64_t lastRow = std::min<int64_t>(clipBottom - 1, FloorDiv(maxY, one));
    if (firstRow > lastRow || clipLeft >= clipRight) {
        return 0;
    }

    // Attribute planes over the snapped positions, in pixels.
    const double scale = 1.0 / one;
    const double x0 = fx[0] * scale, y0 = fy[0] * scale;
    const PlaneBuilder builder{x0,
                               y0,
                               fx[1] * scale - x0,
                               fy[1] * scale - y0,
                               fx[2] * scale - x0,
                               fy[2] * scale - y0,
                               1.0 / (double(area) * scale * scale)};

    SpanContext context;
    context.state = &state;
    context.texture = state.texture;
    context.alphaMask = target.alphaMask;
    const uint32_t color0 = PackColor(*in[0]);
    context.flatDiffuse = true;
    for (int i = 1; i < count; ++i) {
        context.flatDiffuse = context.flatDiffuse && PackColor(*in[i]) == color0;
    }
    context.flatColor = color0;
    context.path = CurrentSpanPath();

    const Shade shade = ChooseShade(state, context.flatDiffuse, color0);
    const bool depth = target.depth && (state.depthTest || state.depthWrite);
    const SpanFunction span = PickSpan(shade, state.bilinear, ChooseBlend(state, shade), depth);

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

    // The steps along a row are the same for every row.
    SpanValues steps{};
    if (!context.flatDiffuse) {
        steps.dr = ToColorStep(red.dx);
        steps.dg = ToColorStep(green.dx);
        steps.db = ToColorStep(blue.dx);
        steps.da = ToColorStep(alpha.dx);
    }
    if (state.texture.texels) {
        steps.ds = ToTexelFixed(s.dx);
        steps.dt = ToTexelFixed(t.dx);
    }
    if (depth) {
        steps.dz = z.dx;
    }

    // Every pixel drawn lies within 0 .. width - 1 and firstRow .. lastRow.
    const bool stepped = SteppedRows();
    const double widest = double(target.width);
    const double lowest = double(lastRow);
    SteppedPlane rowRed, rowGreen, rowBlue, rowAlpha, rowS, rowT;
    // The planes the spans take, stepped down the rows.
    SteppedPlane* usedPlanes[6];
    int usedCount = 0;
    if (!context.flatDiffuse) {
        rowRed.Start(red, kColorLimit, kColorFractionBits, widest, lowest, firstRow, stepped);
        rowGreen.Start(green, kColorLimit, kColorFractionBits, widest, lowest, firstRow, stepped);
        rowBlue.Start(blue, kColorLimit, kColorFractionBits, widest, lowest, firstRow, stepped);
        rowAlpha.Start(alpha, kColorLimit, kColorFractionBits, widest, lowest, firstRow, stepped);
        for (SteppedPlane* plane : {&rowRed, &rowGreen, &rowBlue, &rowAlpha}) {
            usedPlanes[usedCount++] = plane;
        }
    }
    if (state.texture.texels) {
        rowS.Start(s, kTexelLimit, kTexelFractionBits, widest, lowest, firstRow, stepped);
        rowT.Start(t, kTexelLimit, kTexelFractionBits, widest, lowest, firstRow, stepped);
        usedPlanes[usedCount++] = &rowS;
        usedPlanes[usedCount++] = &rowT;
    }

    // An edge whose value does not change from row to row (a vertical one,
    // as both sides of a sprite) bounds every row alike: it is applied once
    // here. Of the others, a horizontal edge only tells whether a row is
    // inside it; the slanted ones are walked.
    EdgeWalker slanted[4];
    EdgeWalker horizontal[4];
    int slantedCount = 0;
    int horizontalCount = 0;
    int64_t rowLeft = clipLeft;
    int64_t rowRight = clipRight - 1;
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        const EdgeWalker walker = StartEdge(MakeEdge(fx[i], fy[i], fx[next], fy[next]), firstRow);
        if (walker.step != 0 && walker.kind != 0) {
            slanted[slantedCount++] = walker;
            continue;
        }
        if (walker.step != 0) {
            horizontal[horizontalCount++] = walker;
            continue;
        }
        bool empty = false;
        walker.Bound(&rowLeft, &rowRight, &empty);
        if (empty) {
            return 0;
        }
    }
    int64_t covered = 0;
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        int64_t left = rowLeft;
        int64_t right = rowRight;
        bool empty = false;
        for (int i = 0; i < slantedCount; ++i) {
            slanted[i].Bound(&left, &right, &empty);
            slanted[i].NextRow();
        }
        for (int i = 0; i < horizontalCount; ++i) {
            empty = empty || horizontal[i].numerator >= 0;
            horizontal[i].numerator += horizontal[i].step;
        }
        if (!empty && left <= right) {
            const int pixels = static_cast<int>(right - left + 1);
            const double px = double(left);
            const double py = double(row);
            SpanValues values = steps;
            if (!context.flatDiffuse) {
                values.r = ColorAt(rowRed, left, px, py);
                values.g = ColorAt(rowGreen, left, px, py);
                values.b = ColorAt(rowBlue, left, px, py);
                values.a = ColorAt(rowAlpha, left, px, py);
            }
            if (state.texture.texels) {
                values.s = TexelAt(rowS, left, px, py);
                values.t = TexelAt(rowT, left, px, py);
            }
            if (depth) {
                values.z = z.At(px, py);
            }
            uint32_t* out = target.color + row * target.width + left;
            uint32_t* depthRow = depth ? target.depth + row * target.width + left : nullptr;
            if (row == firstRow) {
                for (int64_t ahead = 1; ahead < kPrefetchRows; ++ahead) {
                    if (row + ahead <= lastRow) {
                        PrefetchPixels(out + ahead * target.width, pixels);
                    }
                }
            }
            if (row + kPrefetchRows <= lastRow) {
                PrefetchPixels(out + kPrefetchRows * target.width, pixels);
            }
            span(context, out, depthRow, pixels, values);
            covered += pixels;
        }
        for (int i = 0; i < usedCount; ++i) {
            usedPlanes[i]->NextRow();
        }
    }
    return covered;
}

// True when c3 completes the parallelogram c0, c1, c3, c2 exactly, in the
// snapped positions and in every attribute, so that one plane describes it.
bool Parallelogram(const RasterVertex& c0, const RasterVertex& c1, const RasterVertex& c2, const RasterVertex& c3) {
    auto snapped = [](float value) { return RoundToInt(double(value) * (1 << kSubPixelBits)); };
    auto affine = [](double a, double b, double c, double d) { return a + d == b + c; };
    const double limit = kMaxCoordinate;
    for (const RasterVertex* c : {&c0, &c1, &c2, &c3}) {
        if (!(std::fabs(c->x) <= limit) || !(std::fabs(c->y) <= limit)) {
            return false;
        }
    }
    return snapped(c0.x) + snapped(c3.x) == snapped(c1.x) + snapped(c2.x) &&
           snapped(c0.y) + snapped(c3.y) == snapped(c1.y) + snapped(c2.y) && affine(c0.z, c1.z, c2.z, c3.z) &&
           affine(c0.r, c1.r, c2.r, c3.r) && affine(c0.g, c1.g, c2.g, c3.g) && affine(c0.b, c1.b, c2.b, c3.b) &&
           affine(c0.a, c1.a, c2.a, c3.a) && affine(c0.u, c1.u, c2.u, c3.u) && affine(c0.v, c1.v, c2.v, c3.v);
}

}  // namespace

int64_t DrawTriangle(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, const RasterState& state,
                     RenderTarget& target) {
    const RasterVertex* corners[3] = {&v0, &v1, &v2};
    return DrawConvex(corners, 3, state, target);
}

int64_t DrawStripQuad(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, const RasterVertex& v3,
                      const RasterState& state, RenderTarget& target) {
    if (!Parallelogram(v0, v1, v2, v3)) {
        // The strip's second triangle is listed backwards; turned round it
        // keeps the strip's winding.
        return DrawTriangle(v0, v1, v2, state, target) + DrawTriangle(v2, v1, v3, state, target);
    }
    const RasterVertex* corners[4] = {&v0, &v1, &v3, &v2};
    return DrawConvex(corners, 4, state, target);
}

}  // namespace platform::graphics
