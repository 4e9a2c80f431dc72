// The filtered texel rows and whole-texel runs of span_sse2.h in WebAssembly
// SIMD, for the browser build: four texels or pixels a step (the SSE2 rows
// take two), two steps a turn of the loop (measured faster in the browser),
// with the byte shuffles and widenings WebAssembly has as
// single instructions (the SSE2 intrinsics reach them only through
// Emscripten's emulation). Same arithmetic per 16-bit lane as the SSE2 and
// scalar spans, so all give the same pixels; the last pixels of a span go
// through the SSE2 loops.
#pragma once

#include "platform/graphics/span_sse2.h"

#if defined(BRELK_SPAN_SSE2) && defined(__wasm_simd128__)
#define BRELK_SPAN_WASM 1
#include <wasm_simd128.h>

namespace platform::graphics::span {

// Emscripten's __m128i is WebAssembly's v128_t: Lerp16 and Div255x16 of
// span_sse2.h compile to the same single instructions and serve here too.

// BlendSrcAlpha16 of span_sse2.h: each pixel's alpha (lanes 3 and 7) spread
// over its four lanes in one shuffle.
inline v128_t BlendSrcAlphaWasm(v128_t src, v128_t dst) {
    const v128_t alpha = wasm_i16x8_shuffle(src, src, 3, 3, 3, 3, 7, 7, 7, 7);
    const v128_t inverse = wasm_i16x8_sub(wasm_i16x8_splat(255), alpha);
    return Div255x16(wasm_i16x8_add(wasm_i16x8_mul(src, alpha), wasm_i16x8_mul(dst, inverse)));
}

// FilterTexelPairs of span_sse2.h four texels at a time, the last one to
// three by the SSE2 loop.
inline int64_t FilterTexelQuadsWasm(const uint32_t* top, const uint32_t* bottom, uint16_t* cache, int64_t begin,
                                    int64_t end, uint32_t fraction) {
    const v128_t fy = wasm_i16x8_splat(static_cast<int16_t>(fraction));
    int64_t k = begin;
#pragma clang loop unroll_count(2)
    for (; k + 3 < end; k += 4) {
        const v128_t a = wasm_v128_load(top + k);
        const v128_t b = wasm_v128_load(bottom + k);
        wasm_v128_store(cache + k * 4, Lerp16(wasm_u16x8_extend_low_u8x16(a), wasm_u16x8_extend_low_u8x16(b), fy));
        wasm_v128_store(cache + k * 4 + 8,
                        Lerp16(wasm_u16x8_extend_high_u8x16(a), wasm_u16x8_extend_high_u8x16(b), fy));
    }
    return FilterTexelPairs(top, bottom, cache, k, end, fraction);
}

// Two pixels of a filtered row: texels a and a + 1 of the first, b and
// b + 1 of the second, mixed by the fractions fx (four lanes each).
inline v128_t RowPairWasm(const uint16_t* a, const uint16_t* b, v128_t fx) {
    const v128_t left = wasm_v128_load(a);
    const v128_t right = wasm_v128_load(b);
    return Lerp16(wasm_i64x2_shuffle(left, right, 0, 2), wasm_i64x2_shuffle(left, right, 1, 3), fx);
}

// RowPixelsSse2 of span_sse2.h four pixels a step; the last one to three
// pixels by the SSE2 loop. The filter's fractions (bits 16 to 23 of the
// texel coordinate) are stepped in the low 32 bits of the coordinates,
// which wrap as the full ones do.
template <bool Modulate, BlendKind B>
void RowPixelsWasm(const SpanContext& context, uint32_t* out, int count, const SpanValues& values,
                   const uint16_t* cache, int64_t first) {
    constexpr int kFractionShift = kTexelFractionBits - 8;
    const int whole = count & ~3;
    const v128_t alphaMask = wasm_i32x4_splat(int32_t(context.alphaMask));
    const v128_t diffuse = wasm_u16x8_extend_low_u8x16(wasm_i32x4_splat(int32_t(context.flatColor | 0xFF000000u)));
    const int64_t ds = values.ds;
    const uint32_t s32 = uint32_t(values.s);
    const uint32_t ds32 = uint32_t(ds);
    v128_t positions = wasm_u32x4_make(s32, s32 + ds32, s32 + 2 * ds32, s32 + 3 * ds32);
    const v128_t steps = wasm_i32x4_splat(int32_t(4 * ds32));
    const v128_t fractionMask = wasm_i32x4_splat(0xFF);
    int64_t s = values.s;
#pragma clang loop unroll_count(2)
    for (int i = 0; i < whole; i += 4) {
        const uint16_t* t0 = cache + ((s >> kTexelFractionBits) - first) * 4;
        const uint16_t* t1 = cache + (((s + ds) >> kTexelFractionBits) - first) * 4;
        const uint16_t* t2 = cache + (((s + 2 * ds) >> kTexelFractionBits) - first) * 4;
        const uint16_t* t3 = cache + (((s + 3 * ds) >> kTexelFractionBits) - first) * 4;
        const v128_t fractions = wasm_v128_and(wasm_u32x4_shr(positions, kFractionShift), fractionMask);
        const v128_t fx01 = wasm_i16x8_shuffle(fractions, fractions, 0, 0, 0, 0, 2, 2, 2, 2);
        const v128_t fx23 = wasm_i16x8_shuffle(fractions, fractions, 4, 4, 4, 4, 6, 6, 6, 6);
        v128_t low = RowPairWasm(t0, t1, fx01);
        v128_t high = RowPairWasm(t2, t3, fx23);
        if constexpr (Modulate) {
            low = Div255x16(wasm_i16x8_mul(low, diffuse));
            high = Div255x16(wasm_i16x8_mul(high, diffuse));
        }
        uint32_t* target = out + i;
        if constexpr (B == BlendKind::SrcAlpha) {
            const v128_t dst = wasm_v128_load(target);
            low = BlendSrcAlphaWasm(low, wasm_u16x8_extend_low_u8x16(dst));
            high = BlendSrcAlphaWasm(high, wasm_u16x8_extend_high_u8x16(dst));
        }
        wasm_v128_store(target, wasm_v128_or(wasm_u8x16_narrow_i16x8(low, high), alphaMask));
        positions = wasm_i32x4_add(positions, steps);
        s += 4 * ds;
    }
    if (whole < count) {
        RowPixelsSse2<Modulate, B>(context, out + whole, count - whole, s, ds, cache, first);
    }
}

// WholeTexelsSse2 of span_sse2.h, four pixels a step, two steps at a time;
// the last one to three pixels by the SSE2 loop.
template <bool Modulate, BlendKind B>
void WholeTexelsWasm(const SpanContext& context, uint32_t* out, int count, const uint32_t* texels) {
    const int whole = count & ~3;
    const v128_t alphaMask = wasm_i32x4_splat(int32_t(context.alphaMask));
    const v128_t diffuse = wasm_u16x8_extend_low_u8x16(wasm_i32x4_splat(int32_t(context.flatColor | 0xFF000000u)));
#pragma clang loop unroll_count(2)
    for (int i = 0; i < whole; i += 4) {
        const v128_t source = wasm_v128_load(texels + i);
        uint32_t* target = out + i;
        if constexpr (!Modulate && B == BlendKind::None) {
            wasm_v128_store(target, wasm_v128_or(source, alphaMask));
            continue;
        }
        v128_t low = wasm_u16x8_extend_low_u8x16(source);
        v128_t high = wasm_u16x8_extend_high_u8x16(source);
        if constexpr (Modulate) {
            low = Div255x16(wasm_i16x8_mul(low, diffuse));
            high = Div255x16(wasm_i16x8_mul(high, diffuse));
        }
        if constexpr (B == BlendKind::SrcAlpha) {
            const v128_t dst = wasm_v128_load(target);
            low = BlendSrcAlphaWasm(low, wasm_u16x8_extend_low_u8x16(dst));
            high = BlendSrcAlphaWasm(high, wasm_u16x8_extend_high_u8x16(dst));
        }
        wasm_v128_store(target, wasm_v128_or(wasm_u8x16_narrow_i16x8(low, high), alphaMask));
    }
    if (whole < count) {
        WholeTexelsSse2<Modulate, B>(context, out + whole, count - whole, texels + whole);
    }
}

}  // namespace platform::graphics::span

#endif
