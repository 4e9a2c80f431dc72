// Rasterisation rules, texel placement, texture stage and blending, counted
// pixel by pixel on the back buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/graphics/test_support.h"

namespace {

using namespace graphics_test;

constexpr D3DCOLOR kBlack = 0xFF000000;
// The blue channel 0x18 differs from the 0x33 in each Picture() texel, so a pixel that shows the
// picture, even a blend of its texels, can't be taken for this background.
constexpr D3DCOLOR kGreen = 0xFF00A918;

struct Point {
    float x, y;
};

// Triangle-list vertices at pixel positions, either pretransformed or through
// the drawables' screen camera.
void DrawTriangles(IDirect3DDevice9* device, const std::vector<Point>& points, D3DCOLOR color, bool transformed) {
    // Points are used in groups of three. A remainder of one or two would be left out of the draw.
    const UINT triangles = UINT(points.size() / 3);
    if (transformed) {
        std::vector<LineVertex> vertices;
        for (const Point& p : points) {
            // Depth 1 is the value the sprite quads below also use with the screen camera. The
            // pretransformed branch carries a depth of 0.5 and a reciprocal w of 1 instead,
            // because those vertices skip the matrices.
            vertices.push_back({p.x, p.y, 1.0f, color});
        }
        SetScreenCamera(device);
        // A failed ASSERT returns from this helper alone. The calling test carries on and then
        // judges whatever is on the back buffer.
        ASSERT_EQ(D3D_OK, Draw(device, vertices, kLineFvf, D3DPT_TRIANGLELIST, triangles));
    } else {
        std::vector<ScreenVertex> vertices;
        for (const Point& p : points) {
            vertices.push_back({p.x, p.y, 0.5f, 1.0f, color, 0.0f, 0.0f});
        }
        ASSERT_EQ(D3D_OK, Draw(device, vertices, kScreenFvf, D3DPT_TRIANGLELIST, triangles));
    }
}

// Each draw adds 1 to the blue channel of the pixels it writes, so the blue
// value counts how often a pixel was written.
void StartCountingWrites(IDirect3DDevice9* device) {
    // The ONE and ONE factors below add source to target only while alpha blending is enabled.
    // That is not switched on here, so the counting relies on SetProgramStates leaving it on.
    SetProgramStates(device);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetTexture(0, nullptr);
    // The count starts from a blue value of 0. Without this clear, whatever the target held before
    // would be counted as writes.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
}
// Blue is 1 and red and green are 0, so n additive writes leave blue at n until it saturates at
// 255, far above the 1 and "more than 1" that the tests tell apart.
constexpr D3DCOLOR kOneWrite = 0xFF000001;

// Pixels are sorted by how often they were hit, not summed: a pixel written three times adds one
// to more and nothing to once.
struct WriteCount {
    int once = 0;
    int more = 0;
};

// Scans the whole back buffer, so stray writes far from the shape are counted as well. It needs
// StartCountingWrites before the draws, since it reads the blue channel as a number of writes.
WriteCount CountWrites(const TestDevice& test) {
    WriteCount count;
    for (uint32_t pixel : test.Pixels()) {
        const uint32_t blue = pixel & 0xFF;
        // Each comparison yields 0 or 1, so these two lines count pixels without branching. A blue
        // value of 0 adds to neither.
        count.once += blue == 1;
        count.more += blue > 1;
    }
    return count;
}

struct FillCase {
    const char* name;
    std::vector<Point> points;
    bool transformed;
    // The number of pixels written exactly once. A pixel written twice is missing from this number
    // and also fails the separate check that more is 0.
    int expected;
};

class FillRuleTest : public ::testing::TestWithParam<FillCase> {};

// Checking both counts catches the two ways a shared edge can go wrong: a gap lowers once, while
// an overlap lowers once and raises more.
TEST_P(FillRuleTest, CoversExactlyTheExpectedPixelsOnce) {
    const FillCase& c = GetParam();
    TestDevice test;
    ASSERT_NE(nullptr, test.device);
    StartCountingWrites(test.device);
    DrawTriangles(test.device, c.points, kOneWrite, c.transformed);
    const WriteCount count = CountWrites(test);
    EXPECT_EQ(c.expected, count.once);
    EXPECT_EQ(0, count.more);
}

// Pixel centres lie on whole coordinates; top and left edges belong to a triangle, bottom and
// right edges don't. In UpperTriangle row y covers x from y to 4, giving 5+4+3+2+1 = 15. In
// LowerTriangle the diagonal is a right edge, giving 0+1+2+3+4 = 10, and together they make the
// rectangle's 25. The half-pixel rectangle holds centres 1 to 5 each way, again 25. OffScreenParts
// keeps 3+2+1 = 6 pixels in rows 0 to 2. FarBeyondTheScreen fills rows 0 and 1 across 1024 pixels,
// giving 2048.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillRuleTest,
    ::testing::Values(
        FillCase{"Rectangle0To5", {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}, {5, 5}}, false, 25},
        FillCase{"Rectangle0To5Transformed", {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}, {5, 5}}, true, 25},
        FillCase{"UpperTriangle", {{0, 0}, {5, 0}, {5, 5}}, false, 15},
        FillCase{"LowerTriangle", {{0, 5}, {0, 0}, {5, 5}}, false, 10},
        FillCase{"UpperTriangleTransformed", {{0, 0}, {5, 0}, {5, 5}}, true, 15},
        FillCase{"HalfPixelRectangle",
                 {{0.5f, 0.5f}, {5.5f, 0.5f}, {5.5f, 5.5f}, {0.5f, 5.5f}, {0.5f, 0.5f}, {5.5f, 5.5f}},
                 false,
                 25},
        FillCase{"SliverBetweenCentres", {{0.2f, 0}, {0.8f, 0}, {0.8f, 5}, {0.2f, 5}, {0.2f, 0}, {0.8f, 5}}, false, 0},
        FillCase{"OffScreenParts", {{-10, -10}, {3, -10}, {3, 3}}, false, 6},
        FillCase{"FarBeyondTheScreen", {{-100000, 0}, {100000, 0}, {0, 2}}, false, 2048}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(FillRule, TrianglesSharingEdgesNeverWriteAPixelTwice) {
    TestDevice test;
    StartCountingWrites(test.device);
    // A fan round a point off the pixel grid, and a strip of slanted quads.
    std::vector<Point> points;
    // The fractional centre and rim keep the spokes off whole pixel centres and at uneven slopes,
    // so each shared edge has to be decided by the sub-pixel arithmetic.
    const Point centre{100.3f, 100.7f};
    const Point rim[] = {{90.1f, 88.4f},   {104.9f, 86.2f}, {115.5f, 99.9f},
                         {111.2f, 112.6f}, {98.0f, 116.3f}, {86.7f, 106.6f}};
    // Neighbouring triangles share the spoke from the centre to a rim point. The remainder closes
    // the fan: at i = 5 the second rim point is rim[0] again.
    for (int i = 0; i < 6; ++i) {
        points.push_back(centre);
        points.push_back(rim[i]);
        points.push_back(rim[(i + 1) % 6]);
    }
    // Each step adds one quad as two triangles that share the diagonal from (x + 7.3, 203.5) to (x
    // + 1.1, 230.75), walked in opposite directions by the two.
    for (int i = 0; i < 5; ++i) {
        const float x = 200.0f + i * 7.3f;
        points.insert(points.end(), {{x, 200.25f}, {x + 7.3f, 203.5f}, {x + 1.1f, 230.75f}});
        points.insert(points.end(), {{x + 7.3f, 203.5f}, {x + 8.4f, 233.0f}, {x + 1.1f, 230.75f}});
    }
    DrawTriangles(test.device, points, kOneWrite, false);
    const WriteCount count = CountWrites(test);
    // A loose lower bound that keeps an empty draw from passing on the overlap check alone. The
    // fan by itself has an area of about 617 pixels.
    EXPECT_GT(count.once, 400);
    EXPECT_EQ(0, count.more);
}

struct CullCase {
    D3DCULL mode;
    bool clockwiseDrawn;
    bool counterClockwiseDrawn;
};

// The cull mode names the winding that is thrown away, so D3DCULL_CW leaves only the
// counter-clockwise triangle. Winding is judged as seen on screen, with y pointing down.
TEST(Culling, FollowsTheCullModeOnScreenWinding) {
    const CullCase cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const CullCase& c : cases) {
        // A new device for each mode keeps pixels from the previous case out of the checks.
        TestDevice test;
        StartCountingWrites(test.device);
        // Set after StartCountingWrites, so that the mode under test has the last word over the
        // states that helper applies.
        test.device->SetRenderState(D3DRS_CULLMODE, c.mode);
        DrawTriangles(test.device, {{0, 0}, {5, 0}, {5, 5}}, kOneWrite, false);     // clockwise on screen
        DrawTriangles(test.device, {{10, 0}, {10, 5}, {15, 5}}, kOneWrite, false);  // counter-clockwise
        // Pixel (4, 1) lies inside the first triangle only and (10, 4) on the left edge of the
        // second only, so each pixel answers for one winding.
        EXPECT_EQ(c.clockwiseDrawn, (test.Pixel(4, 1) & 0xFF) == 1) << c.mode;
        EXPECT_EQ(c.counterClockwiseDrawn, (test.Pixel(10, 4) & 0xFF) == 1) << c.mode;
    }
}

// A 4 x 3 picture with a different opaque colour in every texel.
constexpr int kPictureWidth = 4;
constexpr int kPictureHeight = 3;
// Red is 10 + 60x and green 20 + 90y, so the colour tells both coordinates of a texel. Texel (2,
// 1) has red 130 and green 110 and becomes 0xFF826E33. The largest values are 190 and 200; a
// bigger picture must keep them below 256 or they would spill into the next channel.
std::vector<uint32_t> Picture() {
    std::vector<uint32_t> texels;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            texels.push_back(0xFF000000u | uint32_t(x * 60 + 10) << 16 | uint32_t(y * 90 + 20) << 8 | 0x33);
        }
    }
    return texels;
}

// Demands exact equality for the texels and for a ring one pixel wide around them. The target must
// have been cleared to kGreen, and left and top must be at least 1 with a free column and row
// beyond the picture, or the ring would index outside the pixel vector or on a neighbouring row.
void ExpectPictureAt(const TestDevice& test, int left, int top) {
    const std::vector<uint32_t> texels = Picture();
    const std::vector<uint32_t> pixels = test.Pixels();
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            EXPECT_EQ(texels[size_t(y) * kPictureWidth + x], pixels[size_t(top + y) * kWidth + left + x])
                << "texel " << x << "," << y;
        }
    }
    // Nothing around it.
    for (int x = left - 1; x <= left + kPictureWidth; ++x) {
        // These two rows include the corners of the ring. For a picture at (10, 20) they are rows
        // 19 and 23, columns 9 to 14; the loop after this one adds columns 9 and 14 for rows 20 to
        // 22.
        EXPECT_EQ(kGreen, pixels[size_t(top - 1) * kWidth + x]);
        EXPECT_EQ(kGreen, pixels[size_t(top + kPictureHeight) * kWidth + x]);
    }
    for (int y = top; y < top + kPictureHeight; ++y) {
        EXPECT_EQ(kGreen, pixels[size_t(y) * kWidth + left - 1]);
        EXPECT_EQ(kGreen, pixels[size_t(y) * kWidth + left + kPictureWidth]);
    }
}

// Gives each test a green target and the picture bound to stage 0, so a test only has to place a
// quad and compare.
class TexelPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramStates(test.device);
        test.device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
        texture = MakeTexture(test.device, kPictureWidth, kPictureHeight, Picture());
        test.device->SetTexture(0, texture);
    }
    // GoogleTest also runs this after a failed ASSERT in a test body. The texture is unbound and
    // released here while the device still exists, because the device member is destroyed only
    // afterwards, with the fixture.
    void TearDown() override {
        test.device->SetTexture(0, nullptr);
        texture->Release();
    }
    TestDevice test;
    IDirect3DTexture9* texture = nullptr;
};

// Glyph quads reach half a pixel beyond the pixel centres on every side.
TEST_F(TexelPlacement, PretransformedQuadShiftedByHalfAPixelShowsEveryTexelUnblurred) {
    const float x = 10, y = 20;
    // With x = 10 the quad runs from 9.5 to 13.5. The centre of pixel 10 then gets u = 0.5 / 4 =
    // 0.125, exactly the centre of texel 0, so the linear filter gives its whole weight to one
    // texel and the colours come out unchanged.
    const float l = x - 0.5f, r = x + kPictureWidth - 0.5f, t = y - 0.5f, b = y + kPictureHeight - 0.5f;
    const D3DCOLOR white = 0xFFFFFFFF;
    const std::vector<ScreenVertex> quad = {{l, b, 0.9f, 1, white, 0, 1}, {l, t, 0.9f, 1, white, 0, 0},
                                            {r, b, 0.9f, 1, white, 1, 1}, {r, t, 0.9f, 1, white, 1, 0},
                                            {r, b, 0.9f, 1, white, 1, 1}, {l, t, 0.9f, 1, white, 0, 0}};
    ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 2));
    ExpectPictureAt(test, 10, 20);
}

TEST_F(TexelPlacement, SpriteQuadShiftedByHalfAPixelShowsEveryTexelUnblurred) {
    const float r = kPictureWidth - 0.5f, b = kPictureHeight - 0.5f;
    // The strip order is bottom left, top left, bottom right, top right. Four vertices make two
    // triangles that share the diagonal from top left to bottom right.
    const std::vector<SpriteVertex> strip = {{-0.5f, b, 1, 0, 0, 0, 0, 1},
                                             {-0.5f, -0.5f, 1, 0, 0, 0, 0, 0},
                                             {r, b, 1, 0, 0, 0, 1, 1},
                                             {r, -0.5f, 1, 0, 0, 0, 1, 0}};
    SetScreenCamera(test.device);
    D3DXMATRIX world;
    // The quad is built around the origin and moved by the world matrix. Its left edge at -0.5
    // lands on 29.5, so pixel 30 samples the centre of texel 0, as in the pretransformed test.
    D3DXMatrixTranslation(&world, 30, 40, 0);
    test.device->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(D3D_OK, Draw(test.device, strip, kSpriteFvf, D3DPT_TRIANGLESTRIP, 2));
    ExpectPictureAt(test, 30, 40);
}

// The sprite quad from (0, 0) to (width - 1, height - 1) with texture
// coordinates 0..1 covers one pixel column and row less than the picture, and
// the texels are resampled onto it (the first column mixes in the wrapped
// last one).
TEST_F(TexelPlacement, SpriteQuadFromZeroToLastTexelCoversOnePixelLessAndResamples) {
    // Here r is 3 and b is 2, so after the translation the quad spans 30 to 33 and 40 to 42. Its
    // right and bottom edges are excluded, which leaves columns 30 to 32 and rows 40 and 41: 6
    // pixels for 12 texels.
    const float r = kPictureWidth - 1.0f, b = kPictureHeight - 1.0f;
    const std::vector<SpriteVertex> strip = {
        {0, b, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 0, 0, 0}, {r, b, 1, 0, 0, 0, 1, 1}, {r, 0, 1, 0, 0, 0, 1, 0}};
    SetScreenCamera(test.device);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 30, 40, 0);
    test.device->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(D3D_OK, Draw(test.device, strip, kSpriteFvf, D3DPT_TRIANGLESTRIP, 2));
    const std::vector<uint32_t> pixels = test.Pixels();
    int covered = 0;
    for (uint32_t pixel : pixels) {
        covered += pixel != kGreen;
    }
    EXPECT_EQ((kPictureWidth - 1) * (kPictureHeight - 1), covered);
    const uint32_t texel0 = Picture()[0];
    // Pixel (30, 40) samples u = 0 and v = 0, the outer corner of texel 0. Wrapping mixes in the
    // last column and row at equal weight, so red is about (10 + 190) / 2 = 100 instead of 10.
    EXPECT_NE(texel0, pixels[size_t(40) * kWidth + 30]);
}

// Bilinear filtering with wrapping, computed in floating point.
double ReferenceChannel(const std::vector<uint32_t>& texels, int width, int height, double u, double v, int shift) {
    // Subtracting a half puts texel centres on whole numbers, so the floor names the left or upper
    // neighbour and the fraction is the weight of the other one. For u = 0 and width 3, s is -0.5,
    // x0 is -1 and fx is 0.5.
    const double s = u * width - 0.5, t = v * height - 0.5;
    const double x0 = std::floor(s), y0 = std::floor(t);
    const double fx = s - x0, fy = t - y0;
    auto texel = [&](double x, double y) {
        // The C++ remainder keeps the sign of its left operand, so -1 % 3 is -1. Adding the width
        // and taking the remainder again turns that into 2, the last column.
        const int xi = ((int(x) % width) + width) % width;
        const int yi = ((int(y) % height) + height) % height;
        return double((texels[size_t(yi) * width + xi] >> shift) & 0xFF);
    };
    const double top = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx;
    const double bottom = texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

struct FilterCase {
    const char* name;
    bool transposed;  // texture u running down the screen instead of across
    // Multiplies the filtered texel channel by channel. White leaves it as it is, while the tinted
    // cases give each channel a different factor.
    D3DCOLOR diffuse;
};

// A 3 x 2 picture magnified onto 24 x 16 pixels, along rows and across them.
TEST(Filtering, BilinearMagnificationMatchesTheReference) {
    const std::vector<uint32_t> texels = {0xFF102030, 0xFFF0E0D0, 0xFF80FF00, 0xFF00FF80, 0xFF404040, 0xFFFF0000};
    const FilterCase cases[] = {{"rows", false, 0xFFFFFFFF},
                                {"columns", true, 0xFFFFFFFF},
                                {"rows tinted", false, 0xFF80C0FF},
                                {"columns tinted", true, 0xFF80C0FF}};
    constexpr float kRight = 24, kBottom = 16;
    for (const FilterCase& c : cases) {
        TestDevice test;
        SetProgramStates(test.device);
        // The filtered and tinted colour has to reach the target unmixed, since the reference has
        // no term for a background.
        test.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        IDirect3DTexture9* texture = MakeTexture(test.device, 3, 2, texels);
        test.device->SetTexture(0, texture);
        // Turns a screen corner into texture coordinates, swapping the axes for the transposed
        // cases. With a swap u changes from row to row and stays constant along a row, so both
        // directions of stepping through the texture are exercised.
        auto corner = [&](float x, float y) {
            const float u = c.transposed ? y / kBottom : x / kRight;
            const float v = c.transposed ? x / kRight : y / kBottom;
            return ScreenVertex{x, y, 0, 1, c.diffuse, u, v};
        };
        const std::vector<ScreenVertex> quad = {corner(0, 0),       corner(kRight, 0), corner(kRight, kBottom),
                                                corner(0, kBottom), corner(0, 0),      corner(kRight, kBottom)};
        ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 2));
        const std::vector<uint32_t> pixels = test.Pixels();
        int worst = 0;
        for (int y = 0; y < int(kBottom); ++y) {
            for (int x = 0; x < int(kRight); ++x) {
                // Must follow the same mapping as corner above. Pixel centres are whole numbers,
                // so no half is added, and since kBottom and kRight are floats the division keeps
                // its fraction: x = 1 gives 1/24.
                const double u = c.transposed ? y / kBottom : x / kRight;
                const double v = c.transposed ? x / kRight : y / kBottom;
                // Covers blue, green and red at shifts 0, 8 and 16. Alpha is not compared.
                for (int shift = 0; shift < 24; shift += 8) {
                    const double tint = ((c.diffuse >> shift) & 0xFF) / 255.0;
                    const double expected = ReferenceChannel(texels, 3, 2, u, v, shift) * tint;
                    const int actual = int((pixels[size_t(y) * kWidth + x] >> shift) & 0xFF);
                    worst = std::max(worst, int(std::lround(std::fabs(actual - expected))));
                }
            }
        }
        // One check on the largest error replaces 24 x 16 x 3 = 1152 separate ones. Errors are
        // rounded first, so a channel may differ from the floating-point reference by just under
        // 2.5 steps of 255.
        EXPECT_LE(worst, 2) << c.name;
        test.device->SetTexture(0, nullptr);
        texture->Release();
    }
}

// Source over background, rounded to the nearest step by adding 127 before dividing by 255. Alpha
// 0 returns the background channel and alpha 255 the source channel exactly. The result's alpha is
// fixed at 0xFF, so comparisons need a target that reads back as opaque.
uint32_t Expected(uint32_t source, uint32_t background) {
    const uint32_t alpha = source >> 24;
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (source >> shift) & 0xFF;
        const uint32_t d = (background >> shift) & 0xFF;
        out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

struct BlendCase {
    D3DCOLOR background;
    D3DCOLOR vertexColor;
};

// With no texture the stage passes the vertex colour and its alpha on: grid
// and spring lines are translucent, a colour of alpha 0 leaves nothing.
TEST(Blending, UntexturedDrawShowsVertexColourAndAlpha) {
    const BlendCase cases[] = {{0xFF0000FF, 0x80FF0000},
                               {kGreen, 0x66FFFFFF},
                               {kGreen, 0x00000000},
                               {kGreen, 0xFFFF8000},
                               {0xFF102030, 0x40C0C0C0}};
    for (const BlendCase& c : cases) {
        TestDevice test;
        SetProgramStates(test.device);
        test.device->SetTexture(0, nullptr);
        test.device->Clear(0, nullptr, D3DCLEAR_TARGET, c.background, 1.0f, 0);
        DrawTriangles(test.device, {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {8, 8}}, c.vertexColor, true);
        EXPECT_EQ(Expected(c.vertexColor, c.background), test.Pixel(3, 3)) << std::hex << c.vertexColor;
        // The square covers columns 0 to 7, so column 9 must still show the cleared background.
        EXPECT_EQ(c.background, test.Pixel(9, 3));
    }
    // Pins the helper itself to a hand-computed value: red is (255 * 128 + 127) / 255 = 128 and
    // blue (255 * 127 + 127) / 255 = 127. Otherwise a mistake in Expected could hide a matching
    // one in the drawing.
    EXPECT_EQ(0xFF80007Fu, Expected(0x80FF0000, 0xFF0000FF));
}

TEST(Blending, TextureAlphaBlendsTheModulatedTexelOverTheBackground) {
    TestDevice test;
    SetProgramStates(test.device);
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // The half-transparent white texel times the red tint gives red with the texel's alpha, hence
    // 0x80FF0000 as the source in the check below.
    IDirect3DTexture9* texture = MakeTexture(test.device, 1, 1, {0x80FFFFFF});
    test.device->SetTexture(0, texture);
    const D3DCOLOR tint = 0xFFFF0000;  // colour is texture x diffuse, alpha the texture's alone
    const std::vector<ScreenVertex> quad = {{0, 0, 0, 1, tint, 0, 0}, {8, 0, 0, 1, tint, 1, 0},
                                            {8, 8, 0, 1, tint, 1, 1}, {0, 8, 0, 1, tint, 0, 1},
                                            {0, 0, 0, 1, tint, 0, 0}, {8, 8, 0, 1, tint, 1, 1}};
    ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 2));
    EXPECT_EQ(Expected(0x80FF0000, 0xFF0000FF), test.Pixel(4, 4));
    test.device->SetTexture(0, nullptr);
    texture->Release();
}

// A picture whose texels are all opaque is written without reading the target;
// each unlock decides that anew, so that texels made translucent later blend
// again. Two texels drawn one to a pixel, unfiltered, over blue.
TEST(Blending, TexelsMadeTranslucentAfterAnOpaqueUnlockBlendAgain) {
    TestDevice test;
    SetProgramStates(test.device);
    // Pixel 0 samples u = 0 and pixel 1 u = 0.5, which are the left edges of the two texels.
    // Linear filtering would mix the neighbours there; point sampling picks texel 0 and texel 1.
    test.device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    test.device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    IDirect3DTexture9* texture = MakeTexture(test.device, 2, 1, {0xFFFF0000, 0xFFFFFFFF});
    test.device->SetTexture(0, texture);
    const D3DCOLOR white = 0xFFFFFFFF;
    const std::vector<ScreenVertex> quad = {{0, 0, 0, 1, white, 0, 0}, {2, 0, 0, 1, white, 1, 0},
                                            {2, 1, 0, 1, white, 1, 1}, {0, 1, 0, 1, white, 0, 1},
                                            {0, 0, 0, 1, white, 0, 0}, {2, 1, 0, 1, white, 1, 1}};
    const uint32_t blue = 0xFF0000FF;
    // The sequence switches from opaque to translucent and back, then to translucent again, with
    // the translucent texel first on the right and later on the left. A decision kept from an
    // earlier unlock would show up as a wrong pixel.
    const std::vector<uint32_t> pictures[] = {
        {0xFFFF0000, 0xFFFFFFFF}, {0xFFFF0000, 0x80FFFFFF}, {0xFFFF0000, 0xFFFFFFFF}, {0x40FF0000, 0xFFFFFFFF}};
    for (const std::vector<uint32_t>& picture : pictures) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        // The picture is a single row, so one copy is enough and the pitch doesn't matter.
        std::memcpy(locked.pBits, picture.data(), 2 * sizeof(uint32_t));
        ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
        test.device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
        ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 2));
        EXPECT_EQ(Expected(picture[0], blue), test.Pixel(0, 0)) << std::hex << picture[0];
        EXPECT_EQ(Expected(picture[1], blue), test.Pixel(1, 0)) << std::hex << picture[1];
    }
    // An opaque picture whose alpha is modulated by a translucent diffuse
    // colour still blends.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    std::memcpy(locked.pBits, pictures[0].data(), 2 * sizeof(uint32_t));
    ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
    // With MODULATE the source alpha is texture times diffuse, here 0xFF times 0x80, which gives
    // 0x80. Opaque texels alone therefore don't allow the target to be ignored.
    test.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    test.device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    test.device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    std::vector<ScreenVertex> translucent = quad;
    for (ScreenVertex& vertex : translucent) {
        vertex.color = 0x80FFFFFF;
    }
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
    ASSERT_EQ(D3D_OK, Draw(test.device, translucent, kScreenFvf, D3DPT_TRIANGLELIST, 2));
    EXPECT_EQ(Expected(0x80FF0000, blue), test.Pixel(0, 0));
    EXPECT_EQ(Expected(0x80FFFFFF, blue), test.Pixel(1, 0));
    test.device->SetTexture(0, nullptr);
    texture->Release();

    // Only the drawn level counts: an opaque smaller level written after a
    // translucent first level leaves the picture blended.
    test.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    IDirect3DTexture9* levels = nullptr;
    // Two levels are requested: level 0 is 2 x 1 and level 1 is 1 x 1, so a single texel fills the
    // smaller one.
    ASSERT_EQ(D3D_OK, test.device->CreateTexture(2, 1, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &levels, nullptr));
    const std::vector<uint32_t> level0 = pictures[1];
    const uint32_t level1 = 0xFF00FF00;
    ASSERT_EQ(D3D_OK, levels->LockRect(0, &locked, nullptr, 0));
    std::memcpy(locked.pBits, level0.data(), 2 * sizeof(uint32_t));
    ASSERT_EQ(D3D_OK, levels->UnlockRect(0));
    // Level 1 has to be unlocked last. A single opaque mark shared by the whole texture would then
    // be set by this level and lose the translucent texel of level 0.
    ASSERT_EQ(D3D_OK, levels->LockRect(1, &locked, nullptr, 0));
    std::memcpy(locked.pBits, &level1, sizeof(uint32_t));
    ASSERT_EQ(D3D_OK, levels->UnlockRect(1));
    test.device->SetTexture(0, levels);
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
    ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 2));
    // The quad draws one texel to a pixel, so level 0 is sampled. Its second texel 0x80FFFFFF over
    // blue gives 0xFF8080FF.
    EXPECT_EQ(Expected(level0[1], blue), test.Pixel(1, 0));
    test.device->SetTexture(0, nullptr);
    levels->Release();
}

// A picture large enough to be scanned a block of 256 texels at a time,
// with one translucent texel at either end of a block or as the very last
// texel (after the last whole block): that texel blends. Drawn one texel to a pixel,
// unfiltered, over blue.
TEST(Blending, OneTranslucentTexelAnywhereInALargePictureBlends) {
    // These hide the constants of the same names for the small picture. 33 x 16 is 528 texels,
    // which is two blocks of 256 and a remainder of 16.
    constexpr int kPictureWidth = 33;
    constexpr int kPictureHeight = 16;
    const uint32_t blue = 0xFF0000FF;
    const uint32_t translucent = 0x80FFFFFF;
    const float right = float(kPictureWidth);
    const float bottom = float(kPictureHeight);
    const D3DCOLOR white = 0xFFFFFFFF;
    const std::vector<ScreenVertex> quad = {{0, 0, 0, 1, white, 0, 0},          {right, 0, 0, 1, white, 1, 0},
                                            {right, bottom, 0, 1, white, 1, 1}, {0, bottom, 0, 1, white, 0, 1},
                                            {0, 0, 0, 1, white, 0, 0},          {right, bottom, 0, 1, white, 1, 1}};
    // The indices are the first and last texel of block one, the first of block two and, at 527,
    // the last of the remainder. Rows are 33 wide, so index 255 is checked at pixel (24, 7) and
    // index 527 at (32, 15).
    for (int index : {0, 255, 256, kPictureWidth * kPictureHeight - 1}) {
        TestDevice test;
        SetProgramStates(test.device);
        test.device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        test.device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        std::vector<uint32_t> picture(size_t(kPictureWidth) * kPictureHeight, 0xFFFF0000);
        picture[size_t(index)] = translucent;
        IDirect3DTexture9* texture = MakeTexture(test.device, kPictureWidth, kPictureHeight, picture);
        test.device->SetTexture(0, texture);
        test.device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
        ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 2));
        EXPECT_EQ(Expected(translucent, blue), test.Pixel(index % kPictureWidth, index / kPictureWidth)) << index;
        test.device->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST(Blending, SelectedArgumentsReplaceTheDefaultCombination) {
    TestDevice test;
    SetProgramStates(test.device);
    // Without blending each draw replaces the result of the one before, so the same pixel can be
    // checked after each change of the colour operation.
    test.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    IDirect3DTexture9* texture = MakeTexture(test.device, 1, 1, {0xFF00FF00});
    test.device->SetTexture(0, texture);
    const D3DCOLOR red = 0xFFFF0000;
    const std::vector<ScreenVertex> quad = {{0, 0, 0, 1, red, 0, 0}, {8, 0, 0, 1, red, 1, 0}, {0, 8, 0, 1, red, 0, 1}};
    test.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 1));
    EXPECT_EQ(red, test.Pixel(1, 1));
    test.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 1));
    EXPECT_EQ(0xFF00FF00u, test.Pixel(1, 1));
    test.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 1));
    // Red times green is 0 in each colour channel, so this black can't be confused with either
    // argument being selected alone.
    EXPECT_EQ(kBlack, test.Pixel(1, 1));
    test.device->SetTexture(0, nullptr);
    texture->Release();
}

TEST(Depth, LessOrEqualKeepsTheNearerPixel) {
    TestDevice test;
    SetProgramStates(test.device);
    test.device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    test.device->SetTexture(0, nullptr);
    // The depth buffer is cleared to the farthest value along with the colour, so the first quad
    // passes wherever it is drawn.
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // The lambda returns nothing, as ASSERT_EQ requires. It draws the same triangle each time, so
    // only depth and colour differ between the calls.
    auto quadAt = [&](float z, D3DCOLOR color) {
        const std::vector<ScreenVertex> quad = {
            {0, 0, z, 1, color, 0, 0}, {8, 0, z, 1, color, 0, 0}, {0, 8, z, 1, color, 0, 0}};
        ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLELIST, 1));
    };
    quadAt(0.3f, 0xFFFF0000);
    quadAt(0.6f, 0xFF00FF00);
    EXPECT_EQ(0xFFFF0000u, test.Pixel(1, 1));
    // Same depth as the red triangle: the equal half of less-or-equal lets the later draw win.
    quadAt(0.3f, 0xFF0000FF);
    EXPECT_EQ(0xFF0000FFu, test.Pixel(1, 1));
    test.device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // With the depth test off, 0.9 is drawn over the stored 0.3.
    quadAt(0.9f, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, test.Pixel(1, 1));
}

TEST(Viewport, ClearAndDrawingStayInsideTheViewport) {
    TestDevice test;
    SetProgramStates(test.device);
    test.device->SetTexture(0, nullptr);
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    const D3DVIEWPORT9 viewport{10, 10, 20, 20, 0.0f, 1.0f};
    // Must follow the first Clear, because Clear is confined to the viewport and the black border
    // has to exist before green is cleared into it. The viewport covers columns and rows 10 to 29,
    // and the four pixels read below lie on both sides of its edges.
    ASSERT_EQ(D3D_OK, test.device->SetViewport(&viewport));
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
    EXPECT_EQ(kBlack, test.Pixel(9, 10));
    EXPECT_EQ(kGreen, test.Pixel(10, 10));
    EXPECT_EQ(kGreen, test.Pixel(29, 29));
    EXPECT_EQ(kBlack, test.Pixel(30, 29));
    // Starts on the screen but would reach column 1100, beyond the width of 1024.
    const D3DVIEWPORT9 outside{1000, 0, 100, 10, 0.0f, 1.0f};
    EXPECT_EQ(D3DERR_INVALIDCALL, test.device->SetViewport(&outside));
}

// Draws the program never makes, which must still be refused or drawn without
// reading past a buffer or overflowing the fixed-point setup (the sanitizer
// build stops at either).
TEST(HostileDraws, HugeStrideOrCountIsRefused) {
    TestDevice test;
    std::vector<ScreenVertex> vertices(3, ScreenVertex{10.0f, 10.0f, 0.5f, 1.0f, kGreen, 0.0f, 0.0f});
    IDirect3DVertexBuffer9* buffer = MakeBuffer(test.device, vertices, kScreenFvf);
    test.device->SetFVF(kScreenFvf);
    EXPECT_EQ(D3DERR_INVALIDCALL, test.device->SetStreamSource(0, buffer, 0, 0x80000000u));
    // A valid stream has to be bound first, so that the two refusals below come from the vertex
    // range and not from the stream.
    ASSERT_EQ(D3D_OK, test.device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex)));
    test.device->BeginScene();
    // Three times this count is 8589934593, which is 1 modulo 2^32. A vertex count kept in 32 bits
    // would look as if it fitted the buffer of three.
    EXPECT_EQ(D3DERR_INVALIDCALL, test.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2863311531u));
    // One triangle starting at vertex 1 needs vertices 1 to 3, but the buffer ends at vertex 2.
    EXPECT_EQ(D3DERR_INVALIDCALL, test.device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1));
    test.device->EndScene();
    test.device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();

    IDirect3DVertexBuffer9* huge = nullptr;
    // The size is 16 bytes short of 2^32, so rounding it up or adding a header in 32 bits could
    // wrap to a tiny allocation.
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY,
              test.device->CreateVertexBuffer(0xFFFFFFF0u, 0, kScreenFvf, D3DPOOL_MANAGED, &huge, nullptr));
    EXPECT_EQ(huge, nullptr);
}

TEST(HostileDraws, FarVerticesAndSliverGradientsDrawSafely) {
    struct Case {
        const char* name;
        ScreenVertex a, b, c;
    };
    // The first case has finite coordinates whose products exceed the range of a float. In the
    // second, red climbs from 0 to 255 over 2/256 of a pixel, a slope of 32640 per pixel. In the
    // third, comparisons with NaN are false, so a range check that only looks for values too large
    // or too small lets it through.
    const Case cases[] = {
        {"vertices far beyond the screen",
         {-170.37f, 14.76f, 0.5f, 1.0f, kGreen, 0, 0},
         {1097.64f, -1.8475e31f, 0.5f, 1.0f, kGreen, 0, 0},
         {-124.92f, 1.368e34f, 0.5f, 1.0f, kGreen, 0, 0}},
        {"sliver with a steep colour gradient",
         {4.0f - 1.0f / 256, 4.0f, 0.5f, 1.0f, 0xFF000000, 0, 0},
         {4.0f + 1.0f / 256, 4.0f, 0.5f, 1.0f, 0xFFFF0000, 0, 0},
         {4.0f, 4.0f + 1.0f / 256, 0.5f, 1.0f, 0xFF000000, 0, 0}},
        {"not a number",
         {NAN, 4.0f, 0.5f, 1.0f, kGreen, 0, 0},
         {40.0f, 4.0f, 0.5f, 1.0f, kGreen, 0, 0},
         {4.0f, 40.0f, 0.5f, 1.0f, kGreen, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice test;
        SetProgramStates(test.device);
        test.device->SetTexture(0, nullptr);
        // Only the return code is compared, not the pixels.
        EXPECT_EQ(D3D_OK,
                  Draw(test.device, std::vector<ScreenVertex>{c.a, c.b, c.c}, kScreenFvf, D3DPT_TRIANGLELIST, 1));
    }
}

struct FarCase {
    const char* name;
    // Float precision shrinks as this grows: at 1e30, top + reach is simply reach, so the apex
    // loses the 100 while the two upper corners keep it exactly.
    float reach;       // how far beyond the screen the vertices lie, pixels
    bool transformed;  // through the drawables' screen camera instead of pretransformed
};

// A triangle whose corners lie far beyond the screen and whose top edge is
// row 100: clipped and rasterised it must cover rows 100 to 767 completely,
// and nothing above.
TEST(Clipping, FarVerticesStillCoverExactlyTheirPartOfTheScreen) {
    const FarCase cases[] = {{"1e5 pretransformed", 1e5f, false},   {"1e9 pretransformed", 1e9f, false},
                             {"1e30 pretransformed", 1e30f, false}, {"1e5 transformed", 1e5f, true},
                             {"1e9 transformed", 1e9f, true},       {"1e30 transformed", 1e30f, true}};
    constexpr int kTopRow = 100;
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice test;
        StartCountingWrites(test.device);
        const float top = float(kTopRow);
        // At row 767 the triangle is still about reach - 667 wide on either side of x = 0. Even
        // the smallest reach, 1e5, therefore spans the whole screen in each row from 100 down.
        DrawTriangles(test.device, {{-c.reach, top}, {c.reach, top}, {0.0f, top + c.reach}}, kOneWrite, c.transformed);
        const std::vector<uint32_t> pixels = test.Pixels();
        int above = 0;
        int inside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t blue = pixels[size_t(y) * kWidth + x] & 0xFF;
                if (y < kTopRow) {
                    above += blue != 0;
                } else {
                    // Only pixels written exactly once count. If clipping cuts the triangle into
                    // pieces that overlap, the total falls short just as it does with gaps.
                    inside += blue == 1;
                }
            }
        }
        EXPECT_EQ(0, above);
        EXPECT_EQ((kHeight - kTopRow) * kWidth, inside);
    }
}

// A far triangle that misses the screen altogether draws nothing.
TEST(Clipping, FarTriangleBesideTheScreenDrawsNothing) {
    for (bool transformed : {false, true}) {
        TestDevice test;
        StartCountingWrites(test.device);
        // The rightmost corner has x = -20, so the whole triangle lies left of the screen although
        // its height spans all rows.
        DrawTriangles(test.device, {{-1e30f, -10.0f}, {-20.0f, -1e30f}, {-1e20f, 1e30f}}, kOneWrite, transformed);
        const WriteCount count = CountWrites(test);
        // The sum takes in pixels written once and more than once, so a single stray write fails
        // the test.
        EXPECT_EQ(0, count.once + count.more) << (transformed ? "transformed" : "pretransformed");
    }
}

}  // namespace
