// SSE2 spans for the program's common cases: bilinear textured pixels (with
// a flat diffuse colour) and flat untextured pixels, unblended or blended by
// source alpha. Channels are worked on as 16-bit lanes, two pixels (textured)
// or four (flat) at a time, with the same arithmetic as the scalar spans, so
// both give the same pixels. Pixels whose texels wrap go through the scalar
// span.
#pragma once

#if defined(__SSE2__)
#define BRELK_SPAN_SSE2 1
#include <emmintrin.h>

#include <vector>

#include "platform/graphics/span.h"

namespace platform::graphics::span {

inline __m128i Broadcast16(uint32_t value) {
    return _mm_set1_epi16(static_cast<short>(value));
}

// a * (256 - f) + b * f, divided by 256 and rounded to nearest, per 16-bit
// lane (at most 255 * 256 + 128 before the shift).
inline __m128i Lerp16(__m128i a, __m128i b, __m128i f) {
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Rounded division by 255 of lanes holding at most 255 * 255.
inline __m128i Div255x16(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// src * alpha + dst * (255 - alpha), with each pixel's alpha from its own lanes.
inline __m128i BlendSrcAlpha16(__m128i src, __m128i dst) {
    __m128i alpha = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return Div255x16(_mm_add_epi16(_mm_mullo_epi16(src, alpha), _mm_mullo_epi16(dst, inverse)));
}

// Texture x flat diffuse (colour), texture alpha, bilinear, two pixels a step.
template <bool Modulate, BlendKind B>
void TexturedSpanSse2(const SpanContext& context, uint32_t* out, int count, SpanValues values) {
    const TextureView& texture = context.texture;
    const uint64_t lastX = uint64_t(texture.width - 1);
    const uint64_t lastY = uint64_t(texture.height - 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(context.alphaMask));
    // The diffuse colour with alpha 255, so that the texel's alpha passes unchanged.
    const __m128i diffuse = _mm_unpacklo_epi8(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)), zero);
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const int64_t s0 = values.s, s1 = values.s + values.ds;
        const int64_t t0 = values.t, t1 = values.t + values.dt;
        const int64_t x0 = s0 >> kTexelFractionBits, x1 = s1 >> kTexelFractionBits;
        const int64_t y0 = t0 >> kTexelFractionBits, y1 = t1 >> kTexelFractionBits;
        const bool inside =
            uint64_t(x0) < lastX && uint64_t(x1) < lastX && uint64_t(y0) < lastY && uint64_t(y1) < lastY;
        if (!inside) {
            ScalarSpan<Modulate ? Shade::TextureModulate : Shade::Texture, true, B, false>(context, out + i, nullptr, 2,
                                                                                           values);
        } else {
            const uint32_t* a = texture.texels + y0 * texture.width + x0;
            const uint32_t* b = texture.texels + y1 * texture.width + x1;
            const __m128i a0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
            const __m128i a1 =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + texture.width)), zero);
            const __m128i b0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), zero);
            const __m128i b1 =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + texture.width)), zero);
            const uint32_t fy0 = uint32_t(t0 >> (kTexelFractionBits - 8)) & 0xFF;
            const uint32_t fy1 = uint32_t(t1 >> (kTexelFractionBits - 8)) & 0xFF;
            const __m128i columnsA = Lerp16(a0, a1, Broadcast16(fy0));
            const __m128i columnsB = Lerp16(b0, b1, Broadcast16(fy1));
            const short fx0 = short(uint32_t(s0 >> (kTexelFractionBits - 8)) & 0xFF);
            const short fx1 = short(uint32_t(s1 >> (kTexelFractionBits - 8)) & 0xFF);
            const __m128i fx = _mm_set_epi16(fx1, fx1, fx1, fx1, fx0, fx0, fx0, fx0);
            __m128i src = Lerp16(_mm_unpacklo_epi64(columnsA, columnsB), _mm_unpackhi_epi64(columnsA, columnsB), fx);
            if constexpr (Modulate) {
                src = Div255x16(_mm_mullo_epi16(src, _mm_unpacklo_epi64(diffuse, diffuse)));
            }
            __m128i* target = reinterpret_cast<__m128i*>(out + i);
            if constexpr (B == BlendKind::SrcAlpha) {
                src = BlendSrcAlpha16(src, _mm_unpacklo_epi8(_mm_loadl_epi64(target), zero));
            }
            _mm_storel_epi64(target, _mm_or_si128(_mm_packus_epi16(src, zero), alphaMask));
        }
        values.s += 2 * values.ds;
        values.t += 2 * values.dt;
    }
    if (i < count) {
        ScalarSpan<Modulate ? Shade::TextureModulate : Shade::Texture, true, B, false>(context, out + i, nullptr,
                                                                                       count - i, values);
    }
}

// Rows of texels along x (sprites, glyphs, the info screen): the two texel
// rows are filtered vertically once per span into a row of 16-bit channels
// (four per texel), so that each pixel needs only the horizontal step.
// Returns that row and its first texel index, or null when the span does not
// run along a texel row or skips over many texels.
// Filters texels begin .. end - 1 of two rows into cache, two at a time;
// returns the first texel it left (at most one).
inline int64_t FilterTexelPairs(const uint32_t* top, const uint32_t* bottom, uint16_t* cache, int64_t begin,
                                int64_t end, uint32_t fraction) {
    const __m128i fy = Broadcast16(fraction);
    const __m128i zero = _mm_setzero_si128();
    int64_t k = begin;
    for (; k + 1 < end; k += 2) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + k));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cache + k * 4),
                         Lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), fy));
    }
    return k;
}

using FilterPairsFunction = int64_t (*)(const uint32_t*, const uint32_t*, uint16_t*, int64_t, int64_t, uint32_t);

inline const uint16_t* FilterTexelRow(const SpanContext& context, int count, const SpanValues& values,
                                      int64_t* firstTexel, FilterPairsFunction filterPairs = &FilterTexelPairs) {
    if (values.dt != 0) {
        return nullptr;
    }
    const int64_t sFirst = values.s;
    const int64_t sLast = values.s + int64_t(count - 1) * values.ds;
    const int64_t first = std::min(sFirst, sLast) >> kTexelFractionBits;
    const int64_t last = (std::max(sFirst, sLast) >> kTexelFractionBits) + 1;
    const int64_t length = last - first + 1;
    if (length > 2 * int64_t(count) + 2) {
        return nullptr;
    }
    const TextureView& texture = context.texture;
    const RasterState& state = *context.state;
    const int64_t ty = values.t >> kTexelFractionBits;
    const uint32_t* row0 = texture.texels + Address(ty, texture.height, state.addressV) * texture.width;
    const uint32_t* row1 = texture.texels + Address(ty + 1, texture.height, state.addressV) * texture.width;
    const __m128i fy = Broadcast16(uint32_t(values.t >> (kTexelFractionBits - 8)) & 0xFF);
    const __m128i zero = _mm_setzero_si128();

    // One spare texel at the end so that pixel pairs can be loaded whole.
    // The buffer only ever grows, so that a span neither allocates nor
    // clears what it is about to overwrite.
    thread_local std::vector<uint16_t> filtered;
    const size_t needed = size_t(length + 1) * 4;
    if (filtered.size() < needed) {
        filtered.resize(needed);
    }
    uint16_t* cache = filtered.data();
    auto filterOne = [&](int64_t k) {
        const int x = Address(first + k, texture.width, state.addressU);
        const __m128i top = _mm_cvtsi32_si128(int(row0[x]));
        const __m128i bottom = _mm_cvtsi32_si128(int(row1[x]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cache + k * 4),
                         Lerp16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), fy));
    };
    // Texels inside the picture are read in pairs; those beyond its edges
    // (wrapped or clamped) one by one.
    const int64_t insideBegin = std::clamp<int64_t>(-first, 0, length);
    const int64_t insideEnd = std::clamp<int64_t>(texture.width - first, insideBegin, length);
    for (int64_t k = 0; k < insideBegin; ++k) {
        filterOne(k);
    }
    // The pairs are counted from the span's first texel: cache index k holds texel first + k.
    int64_t k = filterPairs(row0 + first, row1 + first, cache, insideBegin, insideEnd,
                            uint32_t(values.t >> (kTexelFractionBits - 8)) & 0xFF);
    for (; k < length; ++k) {
        filterOne(k);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cache + length * 4), zero);
    *firstTexel = first;
    return cache;
}

// The horizontal step over a filtered row, two pixels at a time.
template <bool Modulate, BlendKind B>
void RowPixelsSse2(const SpanContext& context, uint32_t* out, int count, int64_t s, int64_t ds, const uint16_t* cache,
                   int64_t first) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(context.alphaMask));
    const __m128i diffuse16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)), zero);
    const __m128i diffuse = _mm_unpacklo_epi64(diffuse16, diffuse16);
    const __m128i fractionMask = _mm_set1_epi64x(0xFF);
    const int64_t step = 2 * ds;
    __m128i positions = _mm_set_epi64x(s + ds, s);
    const __m128i steps = _mm_set1_epi64x(step);
    int64_t s0 = s;
    for (int i = 0; i < count; i += 2) {
        const int64_t s1 = i + 1 < count ? s0 + ds : s0;
        const uint16_t* left = cache + ((s0 >> kTexelFractionBits) - first) * 4;
        const uint16_t* right = cache + ((s1 >> kTexelFractionBits) - first) * 4;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right));
        const __m128i fractions = _mm_and_si128(_mm_srli_epi64(positions, kTexelFractionBits - 8), fractionMask);
        const __m128i fx = _mm_shufflehi_epi16(_mm_shufflelo_epi16(fractions, 0), 0);
        __m128i src = Lerp16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b), fx);
        if constexpr (Modulate) {
            src = Div255x16(_mm_mullo_epi16(src, diffuse));
        }
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        if (i + 1 < count) {
            if constexpr (B == BlendKind::SrcAlpha) {
                src = BlendSrcAlpha16(src, _mm_unpacklo_epi8(_mm_loadl_epi64(target), zero));
            }
            _mm_storel_epi64(target, _mm_or_si128(_mm_packus_epi16(src, zero), alphaMask));
        } else {
            if constexpr (B == BlendKind::SrcAlpha) {
                src = BlendSrcAlpha16(src, _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(out[i])), zero));
            }
            out[i] = uint32_t(_mm_cvtsi128_si32(_mm_or_si128(_mm_packus_epi16(src, zero), alphaMask)));
        }
        positions = _mm_add_epi64(positions, steps);
        s0 += step;
    }
}

// Spans that step exactly one texel per pixel along a texel row, with no
// fraction to filter by (a picture drawn unscaled at a whole-pixel
// position): every pixel is its texel, filtered or not. Returns the span's
// first texel, or null when the span is not such a run inside the picture.
template <bool Bilinear>
inline const uint32_t* WholeTexelRun(const SpanContext& context, int count, const SpanValues& values) {
    constexpr int64_t kOneTexel = int64_t(1) << kTexelFractionBits;
    constexpr int64_t kFilterFraction = int64_t(0xFF) << (kTexelFractionBits - 8);
    if (values.ds != kOneTexel || values.dt != 0) {
        return nullptr;
    }
    if (Bilinear && ((values.s | values.t) & kFilterFraction) != 0) {
        return nullptr;
    }
    const TextureView& texture = context.texture;
    const int64_t x = values.s >> kTexelFractionBits;
    if (x < 0 || x + count > texture.width) {
        return nullptr;
    }
    const int y = Address(values.t >> kTexelFractionBits, texture.height, context.state->addressV);
    return texture.texels + int64_t(y) * texture.width + x;
}

// One pixel of a whole-texel run, as the scalar span shades and blends it.
template <bool Modulate, BlendKind B>
inline uint32_t WholeTexelPixel(const SpanContext& context, uint32_t texel, uint32_t dst) {
    uint32_t src = texel;
    if constexpr (Modulate) {
        src = (ModulatePixel(texel, context.flatColor | 0xFF000000u) & 0x00FFFFFF) | (texel & 0xFF000000);
    }
    if constexpr (B == BlendKind::SrcAlpha) {
        src = BlendSrcAlpha(src, dst);
    }
    return src | context.alphaMask;
}

// Two pixels of a whole-texel run in 16-bit lanes.
template <bool Modulate, BlendKind B>
inline __m128i WholeTexelPair(__m128i texels, __m128i dst, __m128i diffuse) {
    __m128i src = texels;
    if constexpr (Modulate) {
        src = Div255x16(_mm_mullo_epi16(src, diffuse));
    }
    if constexpr (B == BlendKind::SrcAlpha) {
        src = BlendSrcAlpha16(src, dst);
    }
    return src;
}

// A whole-texel run, four pixels a step: a copy unless tinted or blended.
template <bool Modulate, BlendKind B>
void WholeTexelsSse2(const SpanContext& context, uint32_t* out, int count, const uint32_t* texels) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(context.alphaMask));
    const __m128i diffuse16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)), zero);
    const __m128i diffuse = _mm_unpacklo_epi64(diffuse16, diffuse16);
    int i = 0;
    for (; i + 3 < count; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        if constexpr (!Modulate && B == BlendKind::None) {
            _mm_storeu_si128(target, _mm_or_si128(source, alphaMask));
        } else {
            const __m128i dst = B == BlendKind::SrcAlpha ? _mm_loadu_si128(target) : zero;
            const __m128i low =
                WholeTexelPair<Modulate, B>(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(dst, zero), diffuse);
            const __m128i high =
                WholeTexelPair<Modulate, B>(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(dst, zero), diffuse);
            _mm_storeu_si128(target, _mm_or_si128(_mm_packus_epi16(low, high), alphaMask));
        }
    }
    for (; i < count; ++i) {
        out[i] = WholeTexelPixel<Modulate, B>(context, texels[i], out[i]);
    }
}

// One flat colour, four pixels a step.
template <BlendKind B>
void FlatSpanSse2(const SpanContext& context, uint32_t* out, int count) {
    const uint32_t color = context.flatColor;
    const uint32_t alpha = color >> 24;
    if (B == BlendKind::None || alpha == 255) {
        std::fill_n(out, count, color | context.alphaMask);
        return;
    }
    if (alpha == 0) {
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(context.alphaMask));
    const __m128i source = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero), Broadcast16(alpha));
    const __m128i inverse = Broadcast16(255 - alpha);
    int i = 0;
    for (; i + 3 < count; i += 4) {
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        const __m128i dst = _mm_loadu_si128(target);
        const __m128i low = Div255x16(_mm_add_epi16(source, _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), inverse)));
        const __m128i high = Div255x16(_mm_add_epi16(source, _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), inverse)));
        _mm_storeu_si128(target, _mm_or_si128(_mm_packus_epi16(low, high), alphaMask));
    }
    for (; i < count; ++i) {
        out[i] = BlendSrcAlpha(color, out[i]) | context.alphaMask;
    }
}

}  // namespace platform::graphics::span

#endif
