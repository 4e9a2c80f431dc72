// The rasteriser's span code: the bilinear filter's rounding in each of the
// plain, SSE2, AVX2 and (where the processor has it) AVX-512 paths, and all
// of them drawing the same triangles pixel for pixel.
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/raster_options.h"
#include "platform/graphics/rasterizer.h"
#include "platform/graphics/span.h"
#include "tests/platform/graphics/test_support.h"

namespace {

using namespace graphics_test;
using platform::graphics::SpanPath;

const char* PathName(SpanPath path) {
    switch (path) {
        case SpanPath::Plain:
            return "plain";
        case SpanPath::Sse2:
            return "SSE2";
        case SpanPath::Avx2:
            return "AVX2";
        default:
            return "AVX-512";
    }
}

// The paths this processor offers, plain first (AVX-512 only where the
// processor has it).
std::vector<SpanPath> AvailablePaths() {
    std::vector<SpanPath> paths;
    for (SpanPath path : {SpanPath::Plain, SpanPath::Sse2, SpanPath::Avx2, SpanPath::Avx512}) {
        if (int(path) <= int(platform::graphics::BestSpanPath())) {
            paths.push_back(path);
        }
    }
    return paths;
}

// Restores the default path whatever a test chose.
class SpanPathTest : public ::testing::Test {
protected:
    void TearDown() override { platform::graphics::SetSpanPath(platform::graphics::BestSpanPath()); }
};

TEST_F(SpanPathTest, ChosenPathIsKeptAndLimitedToWhatTheProcessorHas) {
    for (SpanPath path : AvailablePaths()) {
        platform::graphics::SetSpanPath(path);
        EXPECT_EQ(path, platform::graphics::CurrentSpanPath()) << PathName(path);
    }
    platform::graphics::SetSpanPath(SpanPath::Avx512);
    EXPECT_EQ(platform::graphics::BestSpanPath(), platform::graphics::CurrentSpanPath());
}

// a + (b - a) * f / 256 per channel, rounded to nearest.
uint32_t RoundedLerp(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF;
        const uint32_t y = (b >> shift) & 0xFF;
        out |= ((x * (256 - f) + y * f + 128) >> 8) << shift;
    }
    return out;
}

uint32_t Modulate(uint32_t texel, uint32_t diffuse) {
    uint32_t out = texel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t product = ((texel >> shift) & 0xFF) * ((diffuse >> shift) & 0xFF);
        out |= ((product + 127) / 255) << shift;
    }
    return out;
}

struct RoundingCase {
    const char* name;
    bool across;       // the two texels lie in a column and the fraction runs down the screen
    D3DCOLOR diffuse;  // white: the texture alone; otherwise texture x diffuse
};

// Two texels filtered at every fraction 0/256 .. 255/256: pixel i of the
// 256-pixel strip samples at fraction i, so each pixel must be the rounded
// lerp; truncation would be half a level dark on average and fail here.
TEST_F(SpanPathTest, BilinearFilterRoundsToNearestInEveryPath) {
    constexpr uint32_t kFirst = 0xFF10F080;
    constexpr uint32_t kSecond = 0x20F01001;
    constexpr float kLength = 256.0f;
    const RoundingCase cases[] = {{"along a row", false, 0xFFFFFFFF},
                                  {"along a row, tinted", false, 0xFFC08040},
                                  {"down a column", true, 0xFFFFFFFF},
                                  {"down a column, tinted", true, 0xFFC08040}};
    for (SpanPath path : AvailablePaths()) {
        platform::graphics::SetSpanPath(path);
        for (const RoundingCase& c : cases) {
            SCOPED_TRACE(std::string(PathName(path)) + ", " + c.name);
            TestDevice test;
            SetProgramStates(test.device);
            test.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            const int width = c.across ? 1 : 2;
            const int height = c.across ? 2 : 1;
            IDirect3DTexture9* texture = MakeTexture(test.device, width, height, {kFirst, kSecond});
            test.device->SetTexture(0, texture);
            // Texel coordinate (texels from the first texel's centre) i / 256
            // at pixel i: 0.25 at the strip's start, 0.75 at its end.
            auto corner = [&](float along, float side) {
                const float x = c.across ? side : along;
                const float y = c.across ? along : side;
                const float coordinate = 0.25f + along / (2.0f * kLength);
                return ScreenVertex{x, y, 0, 1, c.diffuse, c.across ? 0.5f : coordinate, c.across ? coordinate : 0.5f};
            };
            const std::vector<ScreenVertex> quad = {corner(0, 0), corner(kLength, 0), corner(kLength, 1),
                                                    corner(0, 1), corner(0, 0),       corner(kLength, 1)};
            ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 2));
            const std::vector<uint32_t> pixels = test.Pixels();
            int wrong = 0;
            for (uint32_t i = 0; i < uint32_t(kLength); ++i) {
                uint32_t expected = RoundedLerp(kFirst, kSecond, i);
                if (c.diffuse != 0xFFFFFFFF) {
                    expected = Modulate(expected, c.diffuse);
                }
                expected |= 0xFF000000u;  // the target has no alpha
                const uint32_t actual = c.across ? pixels[size_t(i) * kWidth] : pixels[i];
                if (actual != expected && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << i << ": " << std::hex << actual << " instead of " << expected;
                }
            }
            EXPECT_EQ(0, wrong);
            test.device->SetTexture(0, nullptr);
            texture->Release();
        }
    }
}

using platform::graphics::RasterState;
using platform::graphics::RasterVertex;
using platform::graphics::RenderTarget;

// Texel indices outside the picture under each address mode, near it (where
// no division is needed) and far from it, against the modes' definitions:
// wrap repeats the picture, mirror repeats it flipped every other time,
// clamp holds the edge texel.
TEST(TextureAddress, IndicesOutsideFollowEachModeNearAndFarFromThePicture) {
    for (int size : {1, 3, 32}) {
        for (int64_t i = -5 * int64_t(size); i < 5 * int64_t(size); ++i) {
            const int64_t copy = i >= 0 ? i / size : -((-i + size - 1) / size);  // floor(i / size)
            const int64_t inside = i - copy * size;
            const int64_t mirrored = copy % 2 == 0 ? inside : size - 1 - inside;
            const int64_t clamped = i < 0 ? 0 : (i >= size ? size - 1 : i);
            using platform::graphics::span::Address;
            EXPECT_EQ(inside, Address(i, size, D3DTADDRESS_WRAP)) << "wrap, size " << size << ", texel " << i;
            EXPECT_EQ(mirrored, Address(i, size, D3DTADDRESS_MIRROR)) << "mirror, size " << size << ", texel " << i;
            EXPECT_EQ(clamped, Address(i, size, D3DTADDRESS_CLAMP)) << "clamp, size " << size << ", texel " << i;
        }
    }
}

// Random triangles of every kind the device draws (flat and shaded colour,
// textured with and without modulation, nearest and bilinear, wrapped and
// clamped, unblended, blended by source alpha and by other factors, with and
// without depth), drawn straight through the rasteriser with the given span
// code and row set-up.
std::vector<uint32_t> DrawRandomTriangles(SpanPath path, bool steppedRows = true) {
    platform::graphics::SetSpanPath(path);
    platform::graphics::SetSteppedRows(steppedRows);
    std::vector<uint32_t> color(size_t(kWidth) * kHeight, 0xFF102030);
    std::vector<uint32_t> depth(size_t(kWidth) * kHeight, 0xFFFFFF);
    std::mt19937 random(7);
    std::vector<uint32_t> texels(64 * 32);
    for (uint32_t& texel : texels) {
        texel = random();
    }
    std::vector<uint32_t> opaqueTexels(texels);
    for (uint32_t& texel : opaqueTexels) {
        texel |= 0xFF000000u;
    }
    RenderTarget target{color.data(), depth.data(), kWidth, kHeight, 0xFF000000u};
    std::uniform_real_distribution<float> position(-100.0f, 1100.0f), offset(-40.0f, 40.0f);
    std::uniform_real_distribution<float> channel(0.0f, 255.0f), coordinate(-2.0f, 2.0f);
    auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    for (int i = 0; i < 4000; ++i) {
        RasterState state;
        state.clipRight = kWidth;
        state.clipBottom = kHeight;
        if (chance(70)) {
            const bool opaque = chance(25);
            state.texture =
                platform::graphics::TextureView{opaque ? opaqueTexels.data() : texels.data(), 64, 32, opaque};
            state.combine = platform::graphics::StageCombine{true, chance(70), true, chance(20)};
        }
        state.bilinear = chance(80);
        state.addressU = chance(15) ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
        state.addressV = chance(15) ? D3DTADDRESS_MIRROR : D3DTADDRESS_WRAP;
        state.blend = chance(70);
        const bool additive = chance(10);
        state.srcBlend = additive ? D3DBLEND_ONE : D3DBLEND_SRCALPHA;
        state.destBlend = additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA;
        state.depthTest = chance(10);
        state.depthWrite = state.depthTest;
        const bool flat = chance(60);
        // 0: anywhere; 1: texel rows along the screen's rows; 2: one texel
        // per pixel, as pictures drawn unscaled; 3: a right triangle whose
        // colours change by whole fractions of its power-of-two sides; 4:
        // rows of hundreds of pixels along texel rows at about one texel per
        // pixel, as the info screen's picture is drawn.
        const int kind = int(random() % 5);
        const float x = position(random), y = position(random);
        const uint32_t flatColor = random();
        auto vertex = [&] {
            RasterVertex v{x + offset(random), y + offset(random), 0.5f, 0, 0, 0, 0,
                           coordinate(random), coordinate(random)};
            const uint32_t c = flat ? flatColor : uint32_t(random());
            v.a = float(c >> 24);
            v.r = flat ? float((c >> 16) & 0xFF) : channel(random);
            v.g = float((c >> 8) & 0xFF);
            v.b = float(c & 0xFF);
            return v;
        };
        RasterVertex a = vertex(), b = vertex(), c = vertex();
        if (kind == 1) {
            // Whole-pixel corners, v following the rows only and u changing
            // by less than a texel per pixel, all exact in binary: the spans
            // that filter whole texel rows, as sprites and glyphs draw.
            for (RasterVertex* v : {&a, &b, &c}) {
                v->x = std::round(v->x);
                v->y = std::round(v->y);
                v->u = std::round(v->u * 64.0f) / 64.0f;
            }
            a.v = std::round(a.v * 64.0f) / 64.0f;
            b.v = a.v + (b.y - a.y) / 64.0f;
            c.v = a.v + (c.y - a.y) / 64.0f;
            b.u = a.u + (b.x - a.x) / 128.0f;
            c.u = a.u + (c.x - a.x) / 128.0f;
        }
        if (kind == 2) {
            // A picture drawn unscaled: small, whole-pixel corners, one texel
            // per pixel and per row, mostly inside the picture and mostly at
            // texel centres (where filtering leaves each texel as it is).
            for (RasterVertex* v : {&b, &c}) {
                v->x = a.x + std::round((v->x - a.x) * 0.4f);
                v->y = a.y + std::round((v->y - a.y) * 0.4f);
            }
            a.x = std::round(a.x);
            a.y = std::round(a.y);
            const float centre = chance(70) ? 0.5f : 0.25f;
            a.u = (float(random() % 64) + centre) / 64.0f - (chance(20) ? 1.0f : 0.0f);
            a.v = (float(random() % 32) + centre) / 32.0f;
            for (RasterVertex* v : {&b, &c}) {
                v->x = std::round(v->x);
                v->y = std::round(v->y);
                v->u = a.u + (v->x - a.x) / 64.0f;
                v->v = a.v + (v->y - a.y) / 32.0f;
            }
        }
        if (kind == 3) {
            a.x = std::round(a.x);
            a.y = std::round(a.y);
            b = a;
            c = a;
            b.x += float(8 << (random() % 4));
            c.y += float(8 << (random() % 4));
            for (RasterVertex* v : {&b, &c}) {
                v->r = std::round(channel(random));
                v->a = std::round(channel(random));
                v->u = a.u + float(int(random() % 64) - 32) / 64.0f;
            }
        }
        if (kind == 4) {
            // A little more, exactly one or a little less than a texel per
            // pixel, so that four pixels fall on four consecutive texels, or
            // now and then skip or repeat one.
            const float texelsPerPixel[] = {1024.0f / 1023.0f, 1.0f, 699.0f / 700.0f, 32.0f / 31.0f};
            const float perPixel = texelsPerPixel[random() % 4] / 64.0f;
            a.x = std::round(a.x) - 300.0f;
            a.y = std::round(a.y);
            b = a;
            c = a;
            b.x += float(256 + random() % 500);
            c.x += float(random() % 200);
            c.y += float(1 + random() % 6);
            b.u = a.u + (b.x - a.x) * perPixel;
            c.u = a.u + (c.x - a.x) * perPixel;
            c.v = a.v + (c.y - a.y) / 32.0f;
        }
        platform::graphics::DrawTriangle(a, b, c, state, target);
    }
    platform::graphics::SetSteppedRows(true);
    color.insert(color.end(), depth.begin(), depth.end());
    return color;
}

// Pixels of b that differ from a's, and a message naming the first.
size_t CountDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, std::string* first) {
    size_t differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i] && differing++ == 0) {
            std::ostringstream text;
            text << "first at pixel " << i << ": " << std::hex << b[i] << " instead of " << a[i];
            *first = text.str();
        }
    }
    return differing;
}

TEST_F(SpanPathTest, EveryPathDrawsTheSameTrianglesPixelForPixel) {
    const std::vector<uint32_t> plain = DrawRandomTriangles(SpanPath::Plain);
    for (SpanPath path : AvailablePaths()) {
        const std::vector<uint32_t> pixels = DrawRandomTriangles(path);
        ASSERT_EQ(plain.size(), pixels.size());
        std::string first;
        EXPECT_EQ(0u, CountDiffering(plain, pixels, &first))
            << PathName(path) << " differs from the plain path, " << first;
    }
}

// Attribute planes stepped down the rows in integers give the same pixels
// as planes evaluated in double precision at every row.
TEST_F(SpanPathTest, SteppedRowsDrawTheSameTrianglesAsEvaluatedOnes) {
    for (SpanPath path : {SpanPath::Plain, platform::graphics::BestSpanPath()}) {
        const std::vector<uint32_t> evaluated = DrawRandomTriangles(path, false);
        const std::vector<uint32_t> stepped = DrawRandomTriangles(path, true);
        ASSERT_EQ(evaluated.size(), stepped.size());
        std::string first;
        EXPECT_EQ(0u, CountDiffering(evaluated, stepped, &first)) << PathName(path) << ": " << first;
    }
}

// A strip's two triangles that form a parallelogram are drawn as one quad;
// it must write exactly the pixels the two triangles write, once each, with
// the same values (flat colours and affine texture coordinates).
TEST(StripQuad, ParallelogramCoversExactlyThePixelsOfItsTwoTriangles) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> position(-50.0f, 1070.0f), side(-120.0f, 120.0f);
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t& texel : texels) {
        texel = random() | 0xFF000000u;
    }
    int drawn = 0;
    for (int i = 0; i < 100; ++i) {
        RasterState state;
        state.clipRight = kWidth;
        state.clipBottom = kHeight;
        state.blend = true;  // adding ones: a pixel written twice shows it
        state.srcBlend = D3DBLEND_ONE;
        state.destBlend = D3DBLEND_ONE;
        const bool textured = i % 2 == 1;
        if (textured) {
            state.texture = platform::graphics::TextureView{texels.data(), 16, 16};
            state.combine = platform::graphics::StageCombine{true, false, false, true};
            state.blend = false;
        }
        // Corners on the 1/256 grid, as the rasteriser snaps them, so that
        // the fourth completes the parallelogram exactly.
        auto grid = [](float value) { return std::round(value * 256.0f) / 256.0f; };
        const float x = grid(position(random)), y = grid(position(random));
        const float ax = grid(side(random)), ay = grid(side(random) * 0.2f);
        const float bx = grid(side(random) * 0.2f), by = grid(side(random));
        auto corner = [&](float p, float q) {
            return RasterVertex{x + p * ax + q * bx, y + p * ay + q * by, 0.5f, 0, 0, 1, 255, p, q};
        };
        const RasterVertex v0 = corner(0, 1), v1 = corner(0, 0), v2 = corner(1, 1), v3 = corner(1, 0);
        std::vector<uint32_t> one(size_t(kWidth) * kHeight, 0xFF000000u);
        std::vector<uint32_t> two(one);
        RenderTarget quad{one.data(), nullptr, kWidth, kHeight, 0xFF000000u};
        RenderTarget triangles{two.data(), nullptr, kWidth, kHeight, 0xFF000000u};
        const int64_t quadPixels = platform::graphics::DrawStripQuad(v0, v1, v2, v3, state, quad);
        const int64_t trianglePixels = platform::graphics::DrawTriangle(v0, v1, v2, state, triangles) +
                                       platform::graphics::DrawTriangle(v2, v1, v3, state, triangles);
        ASSERT_EQ(trianglePixels, quadPixels) << "quad " << i;
        ASSERT_EQ(two, one) << "quad " << i;
        drawn += quadPixels > 0;
    }
    EXPECT_GT(drawn, 60);
}

// Glyphs come as triangle lists, two triangles a b c and c b d per quad; the
// device draws such a pair as one quad. Drawn one triangle per call, which
// never merges, the same list must give the same pixels.
TEST(StripQuad, ListedGlyphQuadsLookAsTheirTrianglesDrawnOneByOne) {
    std::vector<uint32_t> texels(16 * 16);
    std::mt19937 random(3);
    for (uint32_t& texel : texels) {
        texel = random();
    }
    std::vector<ScreenVertex> list;
    for (int i = 0; i < 40; ++i) {
        const float l = 20.0f + float(i % 10) * 23.5f - 0.5f, t = 30.0f + float(i / 10) * 31.0f - 0.5f;
        const float r = l + 9.0f + float(i % 3), b = t + 15.0f;
        const float u0 = float(i % 4) / 4.0f, v0 = float(i / 10) / 4.0f, u1 = u0 + 0.2f, v1 = v0 + 0.23f;
        const D3DCOLOR color = 0xFFFFFF00u - uint32_t(i) * 0x040000u;
        // The font's order: left bottom, left top, right bottom; right top,
        // right bottom, left top. Every third glyph turned: not a pair to merge.
        if (i % 3 == 2) {
            list.insert(list.end(), {{l, b, 0, 1, color, u0, v1},
                                     {l, t, 0, 1, color, u0, v0},
                                     {r, b, 0, 1, color, u1, v1},
                                     {r, t, 0, 1, color, u1, v0},
                                     {l, t, 0, 1, color, u0, v0},
                                     {r, b, 0, 1, color, u1, v1}});
        } else {
            list.insert(list.end(), {{l, b, 0, 1, color, u0, v1},
                                     {l, t, 0, 1, color, u0, v0},
                                     {r, b, 0, 1, color, u1, v1},
                                     {r, t, 0, 1, color, u1, v0},
                                     {r, b, 0, 1, color, u1, v1},
                                     {l, t, 0, 1, color, u0, v0}});
        }
    }
    auto draw = [&](bool oneByOne) {
        TestDevice test;
        SetProgramStates(test.device);
        test.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00A918, 0.0f, 0);
        IDirect3DTexture9* texture = MakeTexture(test.device, 16, 16, texels);
        test.device->SetTexture(0, texture);
        if (oneByOne) {
            for (size_t first = 0; first < list.size(); first += 3) {
                const std::vector<ScreenVertex> triangle(list.begin() + long(first), list.begin() + long(first) + 3);
                EXPECT_EQ(D3D_OK, Draw(test.device, triangle, kScreenFvf, D3DPT_TRIANGLELIST, 1));
            }
        } else {
            EXPECT_EQ(D3D_OK, Draw(test.device, list, kScreenFvf, D3DPT_TRIANGLELIST, UINT(list.size() / 3)));
        }
        test.device->SetTexture(0, nullptr);
        texture->Release();
        return test.Pixels();
    };
    const std::vector<uint32_t> merged = draw(false);
    const std::vector<uint32_t> separate = draw(true);
    size_t differing = 0;
    size_t drawn = 0;
    for (size_t i = 0; i < merged.size(); ++i) {
        differing += merged[i] != separate[i];
        drawn += separate[i] != 0xFF00A918u;
    }
    EXPECT_EQ(0u, differing);
    EXPECT_GT(drawn, 4000u);
}

}  // namespace
