#include "platform/graphics/picture_filter.h"

#include <algorithm>

#if defined(__SSE2__)
#define BRELK_PICTURE_SSE2 1
#include <emmintrin.h>
#endif
#if defined(BRELK_PICTURE_SSE2) && defined(__GNUC__) && defined(__x86_64__)
#define BRELK_PICTURE_AVX2 1
#include <immintrin.h>
#endif

namespace platform::graphics {
namespace {

uint32_t Channel(uint32_t texel, int shift) {
    return (texel >> shift) & 0xFF;
}

// Weights are fixed point with 16 fraction bits. Power-of-two targets put
// every sample at a multiple of 1 / (2 * target), so up to 32768 texels the
// weights, and with them the rounded results, are exact.
constexpr int kWeightBits = 16;
constexpr uint64_t kWeightOne = uint64_t{1} << kWeightBits;

// Where one target texel samples along one axis: the two neighbouring
// picture texels and the weight of the second.
struct Tap {
    UINT first;
    UINT second;
    uint64_t weight;
};

// Texel centres of the target map onto the picture's: (x + 0.5) * scale - 0.5,
// held inside the picture.
std::vector<Tap> Taps(UINT sourceSize, UINT targetSize) {
    std::vector<Tap> taps(targetSize);
    for (UINT i = 0; i < targetSize; ++i) {
        double s = (i + 0.5) * double(sourceSize) / double(targetSize) - 0.5;
        s = std::clamp(s, 0.0, double(sourceSize - 1));
        const UINT first = UINT(s);
        const uint64_t weight = uint64_t((s - first) * double(kWeightOne) + 0.5);
        taps[i] = {first, std::min(first + 1, sourceSize - 1), weight};
    }
    return taps;
}

// One channel of the four texels around a point weighted by their distance,
// rounded to nearest (halves up).
uint32_t BilinearChannel(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int shift, uint64_t fx, uint64_t fy) {
    const uint64_t top = Channel(a, shift) * (kWeightOne - fx) + Channel(b, shift) * fx;
    const uint64_t bottom = Channel(c, shift) * (kWeightOne - fx) + Channel(d, shift) * fx;
    const uint64_t value = top * (kWeightOne - fy) + bottom * fy;
    constexpr int kBits = 2 * kWeightBits;
    return uint32_t((value + (uint64_t{1} << (kBits - 1))) >> kBits) << shift;
}

// One channel between two texels, rounded to nearest (halves up).
uint32_t LinearChannel(uint32_t a, uint32_t b, int shift, uint64_t f) {
    const uint64_t value = Channel(a, shift) * (kWeightOne - f) + Channel(b, shift) * f;
    return uint32_t((value + (kWeightOne >> 1)) >> kWeightBits) << shift;
}

// Texels [begin, end) of a row between two rows of the picture.
void BlendRowPlain(const uint32_t* upper, const uint32_t* lower, uint32_t* target, UINT begin, UINT end,
                   uint64_t weight) {
    for (UINT x = begin; x < end; ++x) {
        uint32_t texel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            texel |= LinearChannel(upper[x], lower[x], shift, weight);
        }
        target[x] = texel;
    }
}

// The rounded means, (sum + 2) / 4, of four texels' channels. Two channels
// at a time: each 8-bit channel gets a 16-bit lane, wide enough for the sum.
uint32_t MeanOfFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t kLanes = 0x00FF00FF;
    constexpr uint32_t kHalf = 0x00020002;
    const uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
    const uint32_t odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes) + kHalf;
    return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

// Target texels [begin, end) of a halved row from two picture rows; x1 of
// the last texel is held inside a picture one texel wide.
void HalveRowPlain(const uint32_t* row0, const uint32_t* row1, UINT sourceWidth, uint32_t* target, UINT begin,
                   UINT end) {
    for (UINT x = begin; x < end; ++x) {
        const UINT x0 = std::min(2 * x, sourceWidth - 1), x1 = std::min(2 * x + 1, sourceWidth - 1);
        target[x] = MeanOfFour(row0[x0], row0[x1], row1[x0], row1[x1]);
    }
}

// A row weight w / 65536 written as m / 2^bits with m odd (0 / 0 for none):
// the blend u + (l - u) * m / 2^bits, rounded halves up, then gives the same
// channel as the 16-bit weights in 16-bit lanes, since u * 2^bits divides
// exactly.
struct ReducedWeight {
    int32_t m;
    int bits;
};

ReducedWeight Reduced(uint64_t weight) {
    if (weight == 0) {
        return {0, 0};
    }
    int bits = kWeightBits;
    while ((weight & 1) == 0) {
        weight >>= 1;
        --bits;
    }
    return {int32_t(weight), bits};
}

// The lanes take m and the half, 2^(bits - 1), as signed 16-bit factors.
constexpr int kMaxLaneBits = 15;

bool LaneWeight(const ReducedWeight& weight) {
    return weight.bits >= 1 && weight.bits <= kMaxLaneBits;
}

#if defined(BRELK_PICTURE_SSE2)

// The power of two all weights of an axis can be written over: the largest
// of their shortest fractions' (16 when some weight needs all its bits).
int CommonBits(const std::vector<Tap>& taps) {
    int bits = 0;
    for (const Tap& tap : taps) {
        bits = std::max(bits, Reduced(tap.weight).bits);
    }
    return bits;
}

// The two passes hold 2^by and my as signed 16-bit factors and B, at most
// 255 * 2^(bx + by), in a signed 32-bit lane.
bool TwoPassBits(int bx, int by) {
    constexpr int kMaxVerticalBits = 14;
    constexpr int kMaxBits = 23;
    return by <= kMaxVerticalBits && bx + by <= kMaxBits;
}

// u + ((l - u) * m + half) >> bits for the eight 16-bit channels of two
// texels: (l - u, 1) pairs against (m, half) give the sum in 32-bit lanes.
inline __m128i BlendChannelsSse2(__m128i u, __m128i l, __m128i weights, __m128i bits) {
    const __m128i one = _mm_set1_epi16(1);
    const __m128i d = _mm_sub_epi16(l, u);
    const __m128i low = _mm_sra_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(d, one), weights), bits);
    const __m128i high = _mm_sra_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(d, one), weights), bits);
    return _mm_add_epi16(_mm_packs_epi32(low, high), u);
}

inline int32_t LaneWeights(const ReducedWeight& weight) {
    return int32_t((uint32_t(1) << (weight.bits - 1)) << 16 | uint32_t(weight.m));
}

// Four texels at a time; the rest through the plain loop.
void BlendRowSse2(const uint32_t* upper, const uint32_t* lower, uint32_t* target, UINT width, uint64_t weight,
                  const ReducedWeight& reduced) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_set1_epi32(LaneWeights(reduced));
    const __m128i bits = _mm_cvtsi32_si128(reduced.bits);
    UINT x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i low = BlendChannelsSse2(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero), weights, bits);
        const __m128i high = BlendChannelsSse2(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(l, zero), weights, bits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_packus_epi16(low, high));
    }
    BlendRowPlain(upper, lower, target, x, width, weight);
}

// The sums of the 2 x 2 blocks under two target texels, from four picture
// texels of each row, as 16-bit channels.
inline __m128i BlockSumsSse2(__m128i top, __m128i bottom) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
    const __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
    return _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
}

// Four target texels at a time from a picture at least two texels wide; the
// rest through the plain loop.
void HalveRowSse2(const uint32_t* row0, const uint32_t* row1, UINT sourceWidth, uint32_t* target, UINT width) {
    const __m128i half = _mm_set1_epi16(2);
    UINT x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i* top = reinterpret_cast<const __m128i*>(row0 + 2 * x);
        const __m128i* bottom = reinterpret_cast<const __m128i*>(row1 + 2 * x);
        const __m128i first = BlockSumsSse2(_mm_loadu_si128(top), _mm_loadu_si128(bottom));
        const __m128i second = BlockSumsSse2(_mm_loadu_si128(top + 1), _mm_loadu_si128(bottom + 1));
        const __m128i means = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(first, half), 2),
                                               _mm_srli_epi16(_mm_add_epi16(second, half), 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), means);
    }
    HalveRowPlain(row0, row1, sourceWidth, target, x, width);
}

// The full filter in two passes on 32-bit lanes. With every weight of an
// axis written over the same power of two, m / 2^bits, a texel's channel is
// floor((B + 2^(bx + by - 1)) / 2^(bx + by)) for the exact integer
// B = (2^bx - mx) * V(first) + mx * V(second), where V is the column's
// vertical blend u * (2^by - my) + l * my: the 16-bit weights' result.

// The vertical blends of four texels of two rows: (u, l - u) pairs against
// (2^by, my).
inline void VerticalBlendsSse2(const uint32_t* upper, const uint32_t* lower, __m128i weights, int32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
    const __m128i halves[2][2] = {{_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero)},
                                  {_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(l, zero)}};
    for (int i = 0; i < 2; ++i) {
        const __m128i d = _mm_sub_epi16(halves[i][1], halves[i][0]);
        const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi16(halves[i][0], d), weights);
        const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi16(halves[i][0], d), weights);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i + 4), second);
    }
}

// The low 32 bits of each lane times m (the same for signed lanes).
inline __m128i MultiplyLanesSse2(__m128i lanes, __m128i m) {
    const __m128i even = _mm_mul_epu32(lanes, m);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(lanes, 32), m);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// One target row from the vertical blends of its two picture rows.
void HorizontalBlendsSse2(const int32_t* blends, const std::vector<Tap>& columns, int bx, int by, uint32_t* target) {
    const int k = bx + by;
    const __m128i half = _mm_set1_epi32(k > 0 ? 1 << (k - 1) : 0);
    const __m128i shiftX = _mm_cvtsi32_si128(bx);
    const __m128i shift = _mm_cvtsi32_si128(k);
    for (size_t x = 0; x < columns.size(); ++x) {
        const Tap& column = columns[x];
        const __m128i mx = _mm_set1_epi32(int32_t(column.weight >> (kWeightBits - bx)));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blends + 4 * size_t(column.first)));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blends + 4 * size_t(column.second)));
        const __m128i sum = _mm_add_epi32(_mm_sll_epi32(a, shiftX), MultiplyLanesSse2(_mm_sub_epi32(b, a), mx));
        const __m128i channels = _mm_srl_epi32(_mm_add_epi32(sum, half), shift);
        const __m128i words = _mm_packs_epi32(channels, channels);
        target[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
}

// The full filter on SSE2 lanes, each axis's weights over 2^bx and 2^by.
void BilinearSse2(const Picture& source, const std::vector<Tap>& columns, const std::vector<Tap>& rows, int bx, int by,
                  Picture* out) {
    thread_local std::vector<int32_t> blends;
    blends.resize(4 * size_t(source.width));
    for (UINT y = 0; y < out->height; ++y) {
        const Tap& row = rows[y];
        const uint32_t my = uint32_t(row.weight >> (kWeightBits - by));
        const __m128i weights = _mm_set1_epi32(int32_t(my << 16 | (uint32_t(1) << by)));
        const uint32_t* upper = &source.texels[size_t(row.first) * source.width];
        const uint32_t* lower = &source.texels[size_t(row.second) * source.width];
        UINT x = 0;
        for (; x + 4 <= source.width; x += 4) {
            VerticalBlendsSse2(upper + x, lower + x, weights, &blends[4 * size_t(x)]);
        }
        for (; x < source.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int32_t u = int32_t(Channel(upper[x], 8 * c)), l = int32_t(Channel(lower[x], 8 * c));
                blends[4 * size_t(x) + c] = u * (int32_t(1) << by) + (l - u) * int32_t(my);
            }
        }
        HorizontalBlendsSse2(blends.data(), columns, bx, by, &out->texels[size_t(y) * out->width]);
    }
}

#endif

#if defined(BRELK_PICTURE_AVX2)

// BlendChannelsSse2 on four texels.
__attribute__((target("avx2"))) inline __m256i BlendChannelsAvx2(__m256i u, __m256i l, __m256i weights, __m128i bits) {
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i d = _mm256_sub_epi16(l, u);
    const __m256i low = _mm256_sra_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(d, one), weights), bits);
    const __m256i high = _mm256_sra_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(d, one), weights), bits);
    return _mm256_add_epi16(_mm256_packs_epi32(low, high), u);
}

// Eight texels at a time; the rest through the SSE2 loop. Unpacking and
// packing within each 128-bit half keeps the texels in their order.
__attribute__((target("avx2"))) void BlendRowAvx2(const uint32_t* upper, const uint32_t* lower, uint32_t* target,
                                                  UINT width, uint64_t weight, const ReducedWeight& reduced) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights = _mm256_set1_epi32(LaneWeights(reduced));
    const __m128i bits = _mm_cvtsi32_si128(reduced.bits);
    UINT x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
        const __m256i low =
            BlendChannelsAvx2(_mm256_unpacklo_epi8(u, zero), _mm256_unpacklo_epi8(l, zero), weights, bits);
        const __m256i high =
            BlendChannelsAvx2(_mm256_unpackhi_epi8(u, zero), _mm256_unpackhi_epi8(l, zero), weights, bits);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x), _mm256_packus_epi16(low, high));
    }
    _mm256_zeroupper();
    BlendRowSse2(upper + x, lower + x, target + x, width - x, weight, reduced);
}

// The sums of the 2 x 2 blocks under four target texels, from eight picture
// texels of each row: the first and third in the low half, the second and
// fourth in the high half.
__attribute__((target("avx2"))) inline __m256i WideTexels(const uint32_t* texels) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels)));
}

__attribute__((target("avx2"))) inline __m256i BlockSumsAvx2(const uint32_t* top, const uint32_t* bottom) {
    const __m256i left = _mm256_add_epi16(WideTexels(top), WideTexels(bottom));
    const __m256i right = _mm256_add_epi16(WideTexels(top + 4), WideTexels(bottom + 4));
    return _mm256_add_epi16(_mm256_unpacklo_epi64(left, right), _mm256_unpackhi_epi64(left, right));
}

// Eight target texels at a time from a picture at least two texels wide;
// the rest through the SSE2 loop.
__attribute__((target("avx2"))) void HalveRowAvx2(const uint32_t* row0, const uint32_t* row1, UINT sourceWidth,
                                                  uint32_t* target, UINT width) {
    const __m256i half = _mm256_set1_epi16(2);
    // After packing, the texels stand as 0, 2, 4, 6 | 1, 3, 5, 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    UINT x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i first = BlockSumsAvx2(row0 + 2 * x, row1 + 2 * x);
        const __m256i second = BlockSumsAvx2(row0 + 2 * x + 8, row1 + 2 * x + 8);
        const __m256i means = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(first, half), 2),
                                                  _mm256_srli_epi16(_mm256_add_epi16(second, half), 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x), _mm256_permutevar8x32_epi32(means, order));
    }
    _mm256_zeroupper();
    HalveRowSse2(row0 + 2 * x, row1 + 2 * x, sourceWidth - 2 * x, target + x, width - x);
}

#endif

using Lanes = FilterLanes;

// A choice the processor cannot run falls back to the best it has.
Lanes Usable(Lanes lanes) {
    return int(lanes) > int(BestFilterLanes()) ? BestFilterLanes() : lanes;
}

void BlendRow(const uint32_t* upper, const uint32_t* lower, uint32_t* target, UINT width, uint64_t weight,
              Lanes lanes) {
    const ReducedWeight reduced = Reduced(weight);
    if (lanes == Lanes::Plain || !LaneWeight(reduced)) {
        BlendRowPlain(upper, lower, target, 0, width, weight);
        return;
    }
#if defined(BRELK_PICTURE_AVX2)
    if (lanes == Lanes::Avx2) {
        BlendRowAvx2(upper, lower, target, width, weight, reduced);
        return;
    }
#endif
#if defined(BRELK_PICTURE_SSE2)
    BlendRowSse2(upper, lower, target, width, weight, reduced);
#endif
}

void HalveRow(const uint32_t* row0, const uint32_t* row1, UINT sourceWidth, uint32_t* target, UINT width, Lanes lanes) {
    if (lanes == Lanes::Plain || sourceWidth < 2) {
        HalveRowPlain(row0, row1, sourceWidth, target, 0, width);
        return;
    }
#if defined(BRELK_PICTURE_AVX2)
    if (lanes == Lanes::Avx2) {
        HalveRowAvx2(row0, row1, sourceWidth, target, width);
        return;
    }
#endif
#if defined(BRELK_PICTURE_SSE2)
    HalveRowSse2(row0, row1, sourceWidth, target, width);
#endif
}

void Reshape(Picture* picture, UINT width, UINT height) {
    picture->width = width;
    picture->height = height;
    picture->texels.resize(size_t(width) * height);
}

// A picture stretched only vertically: every column keeps its texels, so the
// filter blends two rows. The same values as the full filter with no
// horizontal weight.
void BlendRows(const Picture& source, const std::vector<Tap>& rows, Lanes lanes, Picture* out) {
    for (UINT y = 0; y < out->height; ++y) {
        const Tap& row = rows[y];
        const uint32_t* upper = &source.texels[size_t(row.first) * source.width];
        const uint32_t* lower = &source.texels[size_t(row.second) * source.width];
        BlendRow(upper, lower, &out->texels[size_t(y) * out->width], out->width, row.weight, lanes);
    }
}

}  // namespace

FilterLanes BestFilterLanes() {
#if defined(BRELK_PICTURE_AVX2)
    static const FilterLanes best = __builtin_cpu_supports("avx2") ? FilterLanes::Avx2 : FilterLanes::Sse2;
    return best;
#elif defined(BRELK_PICTURE_SSE2)
    return FilterLanes::Sse2;
#else
    return FilterLanes::Plain;
#endif
}

void StretchPicture(const Picture& source, UINT width, UINT height, FilterLanes lanes, Picture* out) {
    Reshape(out, width, height);
    lanes = Usable(lanes);
    const std::vector<Tap> rows = Taps(source.height, height);
    if (width == source.width) {
        BlendRows(source, rows, lanes, out);
        return;
    }
    const std::vector<Tap> columns = Taps(source.width, width);
#if defined(BRELK_PICTURE_SSE2)
    const int bx = CommonBits(columns), by = CommonBits(rows);
    if (lanes != Lanes::Plain && TwoPassBits(bx, by)) {
        BilinearSse2(source, columns, rows, bx, by, out);
        return;
    }
#endif
    for (UINT y = 0; y < height; ++y) {
        const Tap& row = rows[y];
        const uint32_t* upper = &source.texels[size_t(row.first) * source.width];
        const uint32_t* lower = &source.texels[size_t(row.second) * source.width];
        uint32_t* target = &out->texels[size_t(y) * width];
        for (UINT x = 0; x < width; ++x) {
            const Tap& column = columns[x];
            const uint32_t a = upper[column.first], b = upper[column.second];
            const uint32_t c = lower[column.first], d = lower[column.second];
            uint32_t texel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                texel |= BilinearChannel(a, b, c, d, shift, column.weight, row.weight);
            }
            target[x] = texel;
        }
    }
}

void HalvePicture(const Picture& source, FilterLanes lanes, Picture* out) {
    Reshape(out, std::max(1u, source.width / 2), std::max(1u, source.height / 2));
    lanes = Usable(lanes);
    for (UINT y = 0; y < out->height; ++y) {
        const UINT y0 = std::min(2 * y, source.height - 1), y1 = std::min(2 * y + 1, source.height - 1);
        HalveRow(&source.texels[size_t(y0) * source.width], &source.texels[size_t(y1) * source.width], source.width,
                 &out->texels[size_t(y) * out->width], out->width, lanes);
    }
}

}  // namespace platform::graphics
