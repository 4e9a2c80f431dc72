// Arrows: shaft and head vertices, heads shrunk for short arrows, draw calls,
// and lines and arrows of no length.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawables/arrow.h"
#include "tests/support/device/fake_device.h"

namespace {

constexpr D3DCOLOR kArrowColor = 0xFF3060FF;

// The buffer is returned whole, so the size of the result is its capacity and not the number of
// vertices drawn. An arrow that draws two triangles still yields 12 vertices here.
std::vector<LineVertex> Vertices(const cLine& line) {
    const std::vector<uint8_t> bytes = ReadVertexBuffer(line.m_pVertexBuffer);
    const LineVertex* first = reinterpret_cast<const LineVertex*>(bytes.data());
    return std::vector<LineVertex>(first, first + bytes.size() / sizeof(LineVertex));
}

// The end points are plain fields, and the vertices follow them when Update runs. A newly
// constructed arrow has a null vertex buffer, so Vertices needs this call first.
void PlaceArrow(cArrow* arrow, float x1, float y1, float x2, float y2) {
    arrow->m_Start = D3DXVECTOR2(x1, y1);
    arrow->m_End = D3DXVECTOR2(x2, y2);
    arrow->Update();
}

struct Point {
    float x, y;
};

// Compares as many vertices as there are points, so v must have at least that many behind it.
// Positions get a tolerance because they come out of float arithmetic, while depth and colour must
// match exactly.
void ExpectPoints(const LineVertex* v, std::initializer_list<Point> points) {
    for (const Point& p : points) {
        EXPECT_NEAR(v->x, p.x, 1e-4);
        EXPECT_NEAR(v->y, p.y, 1e-4);
        EXPECT_EQ(v->z, 1.0f);
        EXPECT_EQ(v->color, kArrowColor);
        ++v;
    }
}

// The line is 4 wide and the head 20 long, so on an arrow of length 100 the shaft runs from 0 to
// 80 with its edges at y = 2 and -2. The head reaches 3 half widths to either side, 3 * 2 = 6.
// Shaft and head take two triangles each, which gives 4 primitives and 12 vertices.
TEST(Arrow, ShaftEndsWhereTheHeadBegins) {
    FakeDevice device;
    cArrow arrow(&device, 150.0f, 4.0f, kArrowColor);
    arrow.m_StartColor = 0xFF000000;  // has no effect on an arrow
    EXPECT_EQ(arrow.m_HeadLength, 20);
    EXPECT_EQ(arrow.m_HeadWidth, 3);
    EXPECT_EQ(arrow.m_pVertexBuffer, nullptr);
    PlaceArrow(&arrow, 0.0f, 0.0f, 100.0f, 0.0f);

    const std::vector<LineVertex> v = Vertices(arrow);
    ASSERT_EQ(v.size(), 12u);
    ExpectPoints(&v[0], {{80, 2}, {0, 2}, {0, -2}, {0, -2}, {80, -2}, {80, 2}});
    ExpectPoints(&v[6], {{100, 0}, {80, 6}, {80, 0}, {100, 0}, {80, 0}, {80, -6}});
    EXPECT_EQ(arrow.m_PrimitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(arrow.m_PrimitiveCount, 4u);
    EXPECT_EQ(arrow.m_VertexCount, 12);
}

struct HeadOnlyCase {
    float length;
    int headLength;  // h
    int headWidth;   // w, in half line widths on each side
};

TEST(Arrow, ShortArrowIsAShrunkenHead) {
    // Length and width are cut to whole numbers. The last row needs double precision: in float the
    // sum would round up to 3.0 and the head would be one step wider.
    const HeadOnlyCase cases[] = {
        {20.0f, 20, 3},       // as long as the head
        {10.0f, 10, 2},       // 3 * 10 / 20 + 0.5 = 2.0
        {12.5f, 12, 2},       // 1.875 + 0.5 = 2.375
        {5.0f, 5, 1},         // 0.75 + 0.5 = 1.25
        {16.666666f, 16, 2},  // 2.4999999 + 0.5 stays below 3 in double precision
    };
    FakeDevice device;
    for (const HeadOnlyCase& c : cases) {
        SCOPED_TRACE(c.length);
        cArrow arrow(&device, 0.0f, 4.0f, kArrowColor);
        PlaceArrow(&arrow, 0.0f, 0.0f, c.length, 0.0f);
        EXPECT_EQ(arrow.m_PrimitiveCount, 2u);
        const std::vector<LineVertex> v = Vertices(arrow);
        ASSERT_EQ(v.size(), 12u);
        // The fraction cut from the head length stays in front of the base: length 12.5 with head
        // length 12 puts the base at x = 0.5, and width 2 puts its corners at y = 4 and -4.
        const float base = c.length - static_cast<float>(c.headLength);
        const float half = 2.0f * static_cast<float>(c.headWidth);
        // Without a shaft the head moves to the front of the buffer, because drawing starts at
        // vertex 0 and covers two triangles.
        ExpectPoints(&v[0], {{c.length, 0}, {base, half}, {base, 0}, {c.length, 0}, {base, 0}, {base, -half}});
    }
}

TEST(Arrow, PointingDownTheHeadBaseIsHorizontal) {
    FakeDevice device;
    cArrow arrow(&device, 0.0f, 4.0f, kArrowColor);
    PlaceArrow(&arrow, 50.0f, 50.0f, 50.0f, 150.0f);
    const std::vector<LineVertex> v = Vertices(arrow);
    ASSERT_EQ(v.size(), 12u);
    const LineVertex* head = &v[6];
    EXPECT_NEAR(head[0].y, 150.0f, 1e-4);
    // Vertices 1 and 5 are the outer corners of the base and 2 is its centre, all 20 above the tip
    // at y = 150.
    for (int i : {1, 2, 5}) {
        EXPECT_NEAR(head[i].y, 130.0f, 1e-4);
    }
    // Smallest and largest x are compared, so the test does not depend on which corner comes
    // first. The expected values are 50 - 6 and 50 + 6.
    EXPECT_NEAR(std::fmin(head[1].x, head[5].x), 44.0f, 1e-4);
    EXPECT_NEAR(std::fmax(head[1].x, head[5].x), 56.0f, 1e-4);
}

TEST(Arrow, RebuildsItsBufferOnUpdateAndDrawsWithoutLighting) {
    FakeDevice device;
    auto arrow = std::make_unique<cArrow>(&device, 0.0f, 4.0f, kArrowColor);
    PlaceArrow(arrow.get(), 0.0f, 0.0f, 100.0f, 0.0f);
    // The second placement has to release the buffer of the first, otherwise two resources would
    // be alive below.
    PlaceArrow(arrow.get(), 0.0f, 0.0f, 10.0f, 0.0f);
    EXPECT_EQ(device.liveResources, 1);
    device.Clear();
    arrow->Draw();
    const std::vector<std::string> expected = {
        "SetTransform 3",
        "SetTransform 2",
        "SetFVF 0x42",
        "SetVertexShader null",
        "SetTexture 0 null",
        "SetTransform 256",
        "SetStreamSource 0 buffer 0 16",
        "SetRenderState 7 0",
        "DrawPrimitive 4 0 2",
    };
    // The whole call list is compared, so an added, missing or reordered device call in Draw fails
    // here.
    EXPECT_EQ(device.calls, expected);
    arrow.reset();
    EXPECT_EQ(device.liveResources, 0);
}

// End points that coincide: no direction, no NaN anywhere, nothing drawn.
TEST(LineOfNoLength, DrawsNothing) {
    FakeDevice device;
    std::vector<std::unique_ptr<cLine>> lines;
    lines.push_back(std::make_unique<cLine>(&device, 4.0f, 30.0f, 40.0f, 30.0f, 40.0f, kArrowColor));
    lines.push_back(std::make_unique<cDashedLine>(&device, 0.0f, 1.0f, kArrowColor));
    lines.push_back(std::make_unique<cArrow>(&device, 0.0f, 4.0f, kArrowColor));
    for (const std::unique_ptr<cLine>& line : lines) {
        // Coinciding ends would make a plain normalisation divide zero by zero, so the direction
        // has to be set to zero explicitly.
        line->m_Start = line->m_End = D3DXVECTOR2(30.0f, 40.0f);
        line->Update();
        EXPECT_EQ(line->m_Length, 0.0f);
        EXPECT_TRUE(line->m_Direction == D3DXVECTOR2(0.0f, 0.0f));
        for (const LineVertex& v : Vertices(*line)) {
            EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
        }
        device.Clear();
        // Having nothing to draw counts as success, not as an error.
        EXPECT_EQ(line->Draw(), S_OK);
        EXPECT_FALSE(device.Called("DrawPrimitive"));

        // Moving the end away makes it drawable again.
        line->m_End = D3DXVECTOR2(80.0f, 40.0f);
        line->Update();
        line->Draw();
        // No Clear is needed before this second Draw: the check above showed that no DrawPrimitive
        // had been recorded.
        EXPECT_TRUE(device.Called("DrawPrimitive"));
    }
}

}  // namespace
