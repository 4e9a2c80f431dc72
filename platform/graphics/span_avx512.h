// The spans of span_avx2.h with AVX-512's masks (F, BW and VL), for
// processors that have them (chosen at run time, see raster_options.h): the
// vertical filter of texel rows four texels at a time, the horizontal step
// over a filtered row four pixels at a time and whole-texel runs eight pixels
// at a time, each span's last pixels read and written through a mask, so that
// a short span (a sprite's or a glyph's row) is one loop without a tail. The
// registers stay 256 bits wide: the 512-bit multiplies lower the clock of
// processors such as the Xeons of the Skylake family by more than their width
// gains on the program's short rows. Same arithmetic as the AVX2, SSE2 and
// scalar spans.
#pragma once

#include "platform/graphics/span_avx2.h"

#if defined(BRELK_SPAN_AVX2)
#define BRELK_SPAN_AVX512 1

namespace platform::graphics::span {

// The lowest count bits set, count 0 .. 16.
inline __mmask16 LowLanes(int count) {
    return __mmask16((uint32_t(1) << count) - 1);
}

// Four texels of FilterTexelQuadsAvx2, the first rest of them (1 .. 4)
// read and written.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) inline void FilterTexelQuad(const uint32_t* top,
                                                                                      const uint32_t* bottom,
                                                                                      uint16_t* cache, __m256i fy,
                                                                                      int rest) {
    const __mmask8 texels = __mmask8(LowLanes(rest));
    const __m256i a = _mm256_cvtepu8_epi16(_mm_maskz_loadu_epi32(texels, top));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_maskz_loadu_epi32(texels, bottom));
    _mm256_mask_storeu_epi16(cache, LowLanes(4 * rest), Lerp16x16(a, b, fy));
}

// FilterTexelQuadsAvx2 with the last one to three texels through masks.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) inline int64_t FilterTexelQuadsAvx512(
    const uint32_t* top, const uint32_t* bottom, uint16_t* cache, int64_t begin, int64_t end, uint32_t fraction) {
    const __m256i fy = _mm256_set1_epi16(static_cast<short>(fraction));
    int64_t k = begin;
    for (; k + 3 < end; k += 4) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cache + k * 4), Lerp16x16(a, b, fy));
    }
    if (k < end) {
        FilterTexelQuad(top + k, bottom + k, cache + k * 4, fy, int(end - k));
    }
    _mm256_zeroupper();
    return std::max(begin, end);
}

// The constants of a span's horizontal step.
struct RowStep {
    __m256i alphaMask;
    __m256i diffuse;
};

// Four pixels of RowPixelsAvx2 at texel position s, the first last + 1 of
// them (1 .. 4) written; the missing ones repeat the last pixel's texels, so
// that every texel read lies in the filtered row.
template <bool Modulate, BlendKind B, bool Masked>
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) inline void RowPixelQuad(const RowStep& step, uint32_t* out,
                                                                                   int64_t s, int64_t ds,
                                                                                   __m256i positions,
                                                                                   const uint16_t* cache, int64_t first,
                                                                                   int last) {
    __m256i left, right;
    QuadTexels(cache, first, s, ds, Masked ? last : 3, &left, &right);
    __m256i src = Lerp16x16(left, right, PixelFractions(positions));
    if constexpr (Modulate) {
        src = Div255x16x16(_mm256_mullo_epi16(src, step.diffuse));
    }
    const __mmask8 pixels = __mmask8(LowLanes(last + 1));
    if constexpr (B == BlendKind::SrcAlpha) {
        const __m128i dst =
            Masked ? _mm_maskz_loadu_epi32(pixels, out) : _mm_loadu_si128(reinterpret_cast<__m128i*>(out));
        src = BlendSrcAlpha16x16(src, _mm256_cvtepu8_epi16(dst));
    }
    const __m256i packed =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(src, _mm256_setzero_si256()), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i result = _mm256_castsi256_si128(_mm256_or_si256(packed, step.alphaMask));
    if constexpr (Masked) {
        _mm_mask_storeu_epi32(out, pixels, result);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
    }
}

// RowPixelsAvx2 with the last one to three pixels through masks.
template <bool Modulate, BlendKind B>
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) void RowPixelsAvx512(const SpanContext& context,
                                                                               uint32_t* out, int count,
                                                                               const SpanValues& values,
                                                                               const uint16_t* cache, int64_t first) {
    const RowStep step{_mm256_set1_epi32(int(context.alphaMask)),
                       _mm256_cvtepu8_epi16(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)))};
    const int64_t ds = values.ds;
    __m256i positions = _mm256_set_epi64x(values.s + 3 * ds, values.s + 2 * ds, values.s + ds, values.s);
    const __m256i steps = _mm256_set1_epi64x(4 * ds);
    int64_t s = values.s;
    int i = 0;
    for (; i + 3 < count; i += 4) {
        RowPixelQuad<Modulate, B, false>(step, out + i, s, ds, positions, cache, first, 3);
        positions = _mm256_add_epi64(positions, steps);
        s += 4 * ds;
    }
    if (i < count) {
        RowPixelQuad<Modulate, B, true>(step, out + i, s, ds, positions, cache, first, count - i - 1);
    }
    // Leave the wide registers clean before running SSE code.
    _mm256_zeroupper();
}

// Eight pixels of WholeTexelsAvx2, the first rest of them (1 .. 8) read and
// written.
template <bool Modulate, BlendKind B>
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) inline void WholeTexelOctet(uint32_t* out,
                                                                                      const uint32_t* texels,
                                                                                      __m256i alphaMask,
                                                                                      __m256i diffuse, int rest) {
    const __m256i zero = _mm256_setzero_si256();
    const __mmask8 pixels = __mmask8(LowLanes(rest));
    const __m256i source = _mm256_maskz_loadu_epi32(pixels, texels);
    if constexpr (!Modulate && B == BlendKind::None) {
        _mm256_mask_storeu_epi32(out, pixels, _mm256_or_si256(source, alphaMask));
        return;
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
        const __m256i dst = _mm256_maskz_loadu_epi32(pixels, out);
        low = BlendSrcAlpha16x16(low, _mm256_unpacklo_epi8(dst, zero));
        high = BlendSrcAlpha16x16(high, _mm256_unpackhi_epi8(dst, zero));
    }
    _mm256_mask_storeu_epi32(out, pixels, _mm256_or_si256(_mm256_packus_epi16(low, high), alphaMask));
}

// WholeTexelsAvx2 with the last one to seven pixels through masks.
template <bool Modulate, BlendKind B>
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) void WholeTexelsAvx512(const SpanContext& context,
                                                                                 uint32_t* out, int count,
                                                                                 const uint32_t* texels) {
    const __m256i alphaMask = _mm256_set1_epi32(int(context.alphaMask));
    const __m256i diffuse = _mm256_broadcastsi128_si256(
        _mm_unpacklo_epi8(_mm_set1_epi32(int(context.flatColor | 0xFF000000u)), _mm_setzero_si128()));
    for (int i = 0; i < count; i += 8) {
        WholeTexelOctet<Modulate, B>(out + i, texels + i, alphaMask, diffuse, std::min(count - i, 8));
    }
    // Leave the wide registers clean before running SSE code.
    _mm256_zeroupper();
}

}  // namespace platform::graphics::span

#endif
