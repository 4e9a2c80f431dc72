// The spans of span_avx2.h twice as wide with AVX-512 (F and BW), for
// processors that have it (chosen at run time, see raster_options.h): the
// vertical filter of texel rows eight texels at a time, the horizontal step
// over a filtered row eight pixels at a time and whole-texel runs sixteen
// pixels at a time. Same arithmetic as the AVX2, SSE2 and scalar spans; the
// last pixels of a span go through the AVX2 loops.
#pragma once

#include "platform/graphics/span_avx2.h"

#if defined(BRELK_SPAN_AVX2)
#define BRELK_SPAN_AVX512 1

// GCC 12's AVX-512 intrinsics start their results from deliberately
// undefined registers, which its uninitialised-use warnings take for faults.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace platform::graphics::span {

// Lerp16 of span_sse2.h on 32 lanes, rounded to nearest the same way.
__attribute__((target("avx512f,avx512bw"))) inline __m512i Lerp16x32(__m512i a, __m512i b, __m512i f) {
    const __m512i g = _mm512_sub_epi16(_mm512_set1_epi16(256), f);
    const __m512i sum = _mm512_add_epi16(_mm512_mullo_epi16(a, g), _mm512_mullo_epi16(b, f));
    return _mm512_srli_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(128)), 8);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i Div255x16x32(__m512i x) {
    x = _mm512_add_epi16(x, _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(x, _mm512_srli_epi16(x, 8)), 8);
}

// BlendSrcAlpha16 of span_sse2.h on 32 lanes.
__attribute__((target("avx512f,avx512bw"))) inline __m512i BlendSrcAlpha16x32(__m512i src, __m512i dst) {
    const __m512i alpha =
        _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m512i inverse = _mm512_sub_epi16(_mm512_set1_epi16(255), alpha);
    return Div255x16x32(_mm512_add_epi16(_mm512_mullo_epi16(src, alpha), _mm512_mullo_epi16(dst, inverse)));
}

// The diffuse colour with alpha 255 in 16-bit lanes, repeated in every pixel's lanes.
__attribute__((target("avx512f,avx512bw"))) inline __m512i Diffuse16x32(const SpanContext& context) {
    return _mm512_broadcast_i32x4(
        _mm_unpacklo_epi8(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)), _mm_setzero_si128()));
}

// FilterTexelQuadsAvx2 eight texels at a time.
__attribute__((target("avx512f,avx512bw"))) inline int64_t FilterTexelOctetsAvx512(const uint32_t* top,
                                                                                   const uint32_t* bottom,
                                                                                   uint16_t* cache, int64_t begin,
                                                                                   int64_t end, uint32_t fraction) {
    const __m512i fy = _mm512_set1_epi16(static_cast<short>(fraction));
    int64_t k = begin;
    for (; k + 7 < end; k += 8) {
        const __m512i a = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + k)));
        const __m512i b = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + k)));
        _mm512_storeu_si512(reinterpret_cast<__m512i*>(cache + k * 4), Lerp16x32(a, b, fy));
    }
    _mm256_zeroupper();
    return FilterTexelQuadsAvx2(top, bottom, cache, k, end, fraction);
}

// RowPixelsAvx2 eight pixels at a time: 128-bit lane i holds pixels 2i and
// 2i + 1, the layout of the positions' 64-bit lanes.
template <bool Modulate, BlendKind B>
__attribute__((target("avx512f,avx512bw"))) void RowPixelsAvx512(const SpanContext& context, uint32_t* out, int count,
                                                                 const SpanValues& values, const uint16_t* cache,
                                                                 int64_t first) {
    const int whole = count & ~7;
    const __m512i alphaMask = _mm512_set1_epi32(int(context.alphaMask));
    const __m512i diffuse = Diffuse16x32(context);
    const __m512i fractionMask = _mm512_set1_epi64(0xFF);
    // Gathers the low 64 bits of every 128-bit lane into the low 256 bits.
    const __m512i lowHalves = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    const int64_t ds = values.ds;
    const int64_t s0 = values.s;
    __m512i positions =
        _mm512_set_epi64(s0 + 7 * ds, s0 + 6 * ds, s0 + 5 * ds, s0 + 4 * ds, s0 + 3 * ds, s0 + 2 * ds, s0 + ds, s0);
    const __m512i steps = _mm512_set1_epi64(8 * ds);
    int64_t s = s0;
    auto texels = [&](int64_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cache + ((at >> kTexelFractionBits) - first) * 4));
    };
    for (int i = 0; i < whole; i += 8) {
        __m512i a = _mm512_castsi128_si512(texels(s));
        a = _mm512_inserti32x4(a, texels(s + 2 * ds), 1);
        a = _mm512_inserti32x4(a, texels(s + 4 * ds), 2);
        a = _mm512_inserti32x4(a, texels(s + 6 * ds), 3);
        __m512i b = _mm512_castsi128_si512(texels(s + ds));
        b = _mm512_inserti32x4(b, texels(s + 3 * ds), 1);
        b = _mm512_inserti32x4(b, texels(s + 5 * ds), 2);
        b = _mm512_inserti32x4(b, texels(s + 7 * ds), 3);
        const __m512i fractions = _mm512_and_si512(_mm512_srli_epi64(positions, kTexelFractionBits - 8), fractionMask);
        const __m512i fx = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(fractions, 0), 0);
        __m512i src = Lerp16x32(_mm512_unpacklo_epi64(a, b), _mm512_unpackhi_epi64(a, b), fx);
        if constexpr (Modulate) {
            src = Div255x16x32(_mm512_mullo_epi16(src, diffuse));
        }
        __m256i* target = reinterpret_cast<__m256i*>(out + i);
        if constexpr (B == BlendKind::SrcAlpha) {
            src = BlendSrcAlpha16x32(src, _mm512_cvtepu8_epi16(_mm256_loadu_si256(target)));
        }
        const __m512i packed = _mm512_permutexvar_epi64(lowHalves, _mm512_packus_epi16(src, _mm512_setzero_si512()));
        _mm256_storeu_si256(target, _mm512_castsi512_si256(_mm512_or_si512(packed, alphaMask)));
        positions = _mm512_add_epi64(positions, steps);
        s += 8 * ds;
    }
    _mm256_zeroupper();
    if (whole < count) {
        SpanValues rest = values;
        rest.s = s;
        RowPixelsAvx2<Modulate, B>(context, out + whole, count - whole, rest, cache, first);
    }
}

// WholeTexelsAvx2 sixteen pixels a step.
template <bool Modulate, BlendKind B>
__attribute__((target("avx512f,avx512bw"))) void WholeTexelsAvx512(const SpanContext& context, uint32_t* out, int count,
                                                                   const uint32_t* texels) {
    const int whole = count & ~15;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i alphaMask = _mm512_set1_epi32(int(context.alphaMask));
    const __m512i diffuse = Diffuse16x32(context);
    for (int i = 0; i < whole; i += 16) {
        const __m512i source = _mm512_loadu_si512(texels + i);
        if constexpr (!Modulate && B == BlendKind::None) {
            _mm512_storeu_si512(out + i, _mm512_or_si512(source, alphaMask));
            continue;
        }
        // Unpacking works within each 128-bit lane: low holds pixels 0, 1
        // of each group of four, high 2, 3; packing puts them back in order.
        __m512i low = _mm512_unpacklo_epi8(source, zero);
        __m512i high = _mm512_unpackhi_epi8(source, zero);
        if constexpr (Modulate) {
            low = Div255x16x32(_mm512_mullo_epi16(low, diffuse));
            high = Div255x16x32(_mm512_mullo_epi16(high, diffuse));
        }
        if constexpr (B == BlendKind::SrcAlpha) {
            const __m512i dst = _mm512_loadu_si512(out + i);
            low = BlendSrcAlpha16x32(low, _mm512_unpacklo_epi8(dst, zero));
            high = BlendSrcAlpha16x32(high, _mm512_unpackhi_epi8(dst, zero));
        }
        _mm512_storeu_si512(out + i, _mm512_or_si512(_mm512_packus_epi16(low, high), alphaMask));
    }
    _mm256_zeroupper();
    if (whole < count) {
        WholeTexelsAvx2<Modulate, B>(context, out + whole, count - whole, texels + whole);
    }
}

}  // namespace platform::graphics::span

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
