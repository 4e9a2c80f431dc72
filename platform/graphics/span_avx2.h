// The horizontal step of span_sse2.h's filtered texel rows, four pixels at a
// time with AVX2, for processors that have it (chosen at run time, see
// raster_options.h). Same
// arithmetic as the SSE2 and scalar spans.
#pragma once

#include "platform/graphics/span_sse2.h"

#if defined(BRELK_SPAN_SSE2) && defined(__GNUC__) && defined(__x86_64__)
#define BRELK_SPAN_AVX2 1
#include <immintrin.h>

namespace platform::graphics::span {

// Lerp16 of span_sse2.h on sixteen lanes, rounded to nearest the same way.
__attribute__((target("avx2"))) inline __m256i Lerp16x16(__m256i a, __m256i b, __m256i f) {
    const __m256i g = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

__attribute__((target("avx2"))) inline __m256i Div255x16x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Each pixel's filter fraction, bits 16 to 23 of its 40.24 texel position
// (byte 2 of its 64-bit lane), in the four 16-bit lanes of its channels:
// one byte shuffle.
__attribute__((target("avx2"))) inline __m256i PixelFractions(__m256i positions) {
    static_assert(kTexelFractionBits == 24, "the fraction's byte moves with the fixed point");
    // A table rather than _mm256_setr_epi8, which unoptimised builds make
    // anew byte by byte at every call.
    alignas(32) static constexpr int8_t kPick[32] = {2, -1, 2, -1, 2, -1, 2, -1, 10, -1, 10, -1, 10, -1, 10, -1,
                                                     2, -1, 2, -1, 2, -1, 2, -1, 10, -1, 10, -1, 10, -1, 10, -1};
    return _mm256_shuffle_epi8(positions, _mm256_load_si256(reinterpret_cast<const __m256i*>(kPick)));
}

// BlendSrcAlpha16 of span_sse2.h on sixteen lanes; each pixel's alpha (its
// fourth 16-bit lane) goes to all four of its lanes in one byte shuffle.
__attribute__((target("avx2"))) inline __m256i BlendSrcAlpha16x16(__m256i src, __m256i dst) {
    alignas(32) static constexpr int8_t kPick[32] = {6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                                     6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15};
    const __m256i alpha = _mm256_shuffle_epi8(src, _mm256_load_si256(reinterpret_cast<const __m256i*>(kPick)));
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    return Div255x16x16(_mm256_add_epi16(_mm256_mullo_epi16(src, alpha), _mm256_mullo_epi16(dst, inverse)));
}

// FilterTexelPairs of span_sse2.h four texels at a time, the last one to
// three by the SSE2 loop.
__attribute__((target("avx2"))) inline int64_t FilterTexelQuadsAvx2(const uint32_t* top, const uint32_t* bottom,
                                                                    uint16_t* cache, int64_t begin, int64_t end,
                                                                    uint32_t fraction) {
    const __m256i fy = _mm256_set1_epi16(static_cast<short>(fraction));
    int64_t k = begin;
    for (; k + 3 < end; k += 4) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cache + k * 4), Lerp16x16(a, b, fy));
    }
    _mm256_zeroupper();
    return FilterTexelPairs(top, bottom, cache, k, end, fraction);
}

// The left and right texels of four pixels whose first lies at texel
// position s, in the lanes of the fractions (pixels 0, 1 and 2, 3); pixels
// after the last (0 .. 3) repeat its texels, so that every texel read lies
// in the filtered row. When four pixels fall on four consecutive texels (a
// picture drawn at about its own size), both are whole loads of the
// filtered row; otherwise each pixel's pair of texels is loaded on its own.
__attribute__((target("avx2"), always_inline)) inline void QuadTexels(const uint16_t* cache, int64_t first, int64_t s,
                                                                      int64_t ds, int last, __m256i* left,
                                                                      __m256i* right) {
    auto texels = [&](int j) { return cache + (((s + std::min(j, last) * ds) >> kTexelFractionBits) - first) * 4; };
    const uint16_t* t0 = texels(0);
    const uint16_t* t3 = texels(3);
    if (last == 3 && t3 - t0 == 3 * 4) {
        *left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t0));
        *right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t0 + 4));
        return;
    }
    const uint16_t* t1 = texels(1);
    const uint16_t* t2 = texels(2);
    const __m256i a =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t0))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(t2)), 1);
    const __m256i b =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t1))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(t3)), 1);
    *left = _mm256_unpacklo_epi64(a, b);
    *right = _mm256_unpackhi_epi64(a, b);
}

// The horizontal step over a filtered row, four pixels at a time; the last
// one to three pixels go through the SSE2 loop.
template <bool Modulate, BlendKind B>
__attribute__((target("avx2"))) void RowPixelsAvx2(const SpanContext& context, uint32_t* out, int count,
                                                   const SpanValues& values, const uint16_t* cache, int64_t first) {
    const int whole = count & ~3;
    const __m256i alphaMask = _mm256_set1_epi32(int(context.alphaMask));
    const __m256i diffuse = _mm256_cvtepu8_epi16(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)));
    const int64_t ds = values.ds;
    __m256i positions = _mm256_set_epi64x(values.s + 3 * ds, values.s + 2 * ds, values.s + ds, values.s);
    const __m256i steps = _mm256_set1_epi64x(4 * ds);
    int64_t s = values.s;
    for (int i = 0; i < whole; i += 4) {
        __m256i left, right;
        QuadTexels(cache, first, s, ds, 3, &left, &right);
        __m256i src = Lerp16x16(left, right, PixelFractions(positions));
        if constexpr (Modulate) {
            src = Div255x16x16(_mm256_mullo_epi16(src, diffuse));
        }
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        if constexpr (B == BlendKind::SrcAlpha) {
            src = BlendSrcAlpha16x16(src, _mm256_cvtepu8_epi16(_mm_loadu_si128(target)));
        }
        const __m256i packed =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(src, _mm256_setzero_si256()), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(target, _mm256_castsi256_si128(_mm256_or_si256(packed, alphaMask)));
        positions = _mm256_add_epi64(positions, steps);
        s += 4 * ds;
    }
    // Leave the wide registers clean before running SSE code.
    _mm256_zeroupper();
    if (whole < count) {
        RowPixelsSse2<Modulate, B>(context, out + whole, count - whole, s, ds, cache, first);
    }
}

// WholeTexelsSse2 of span_sse2.h eight pixels a step; the last one to seven
// by the SSE2 loop.
template <bool Modulate, BlendKind B>
__attribute__((target("avx2"))) void WholeTexelsAvx2(const SpanContext& context, uint32_t* out, int count,
                                                     const uint32_t* texels) {
    const int whole = count & ~7;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(context.alphaMask));
    const __m256i diffuse = _mm256_broadcastsi128_si256(
        _mm_unpacklo_epi8(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)), _mm_setzero_si128()));
    for (int i = 0; i < whole; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i));
        __m256i* target = reinterpret_cast<__m256i*>(out + i);
        if constexpr (!Modulate && B == BlendKind::None) {
            _mm256_storeu_si256(target, _mm256_or_si256(source, alphaMask));
            continue;
        }
        // Unpacking works within each 128-bit half: low holds pixels 0, 1 and
        // 4, 5, high 2, 3 and 6, 7; packing puts them back in order.
        __m256i low = _mm256_unpacklo_epi8(source, zero);
        __m256i high = _mm256_unpackhi_epi8(source, zero);
        if constexpr (Modulate) {
            low = Div255x16x16(_mm256_mullo_epi16(low, diffuse));
            high = Div255x16x16(_mm256_mullo_epi16(high, diffuse));
        }
        if constexpr (B == BlendKind::SrcAlpha) {
            const __m256i dst = _mm256_loadu_si256(target);
            low = BlendSrcAlpha16x16(low, _mm256_unpacklo_epi8(dst, zero));
            high = BlendSrcAlpha16x16(high, _mm256_unpackhi_epi8(dst, zero));
        }
        _mm256_storeu_si256(target, _mm256_or_si256(_mm256_packus_epi16(low, high), alphaMask));
    }
    // Leave the wide registers clean before running SSE code.
    _mm256_zeroupper();
    if (whole < count) {
        WholeTexelsSse2<Modulate, B>(context, out + whole, count - whole, texels + whole);
    }
}

}  // namespace platform::graphics::span

#endif
