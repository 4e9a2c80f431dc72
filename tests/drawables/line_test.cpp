// Solid and dashed lines: vertices, dash layout, editing operations, draw calls
// and failures, on a device that records its calls.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

#include "drawables/line.h"
#include "tests/drawables/drawables_support.h"
#include "tests/support/device/fake_device.h"

namespace {

// Builds solid and dashed lines on a fake device and checks the vertices read back from their
// buffers, the fields the lines keep, and the device calls and log text they cause. Control runs
// from the fields through Update, which turns start, end, colours and dash length into vertices,
// to Draw or Render, which send the finished buffer. A field written directly therefore shows in
// the vertices only after Update. Where a test compares calls, it clears the device's record after
// construction so that set-up calls don't count.
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// Copies the whole buffer as an array of vertices. The division turns the byte count into a vertex
// count, so a test can check the buffer's size through the size of the result. The copy is made
// while the local byte vector is still alive, so the result does not depend on it.
std::vector<LineVertex> Vertices(const cLine& line) {
    const std::vector<uint8_t> bytes = ReadVertexBuffer(line.m_pVertexBuffer);
    const LineVertex* first = reinterpret_cast<const LineVertex*>(bytes.data());
    return std::vector<LineVertex>(first, first + bytes.size() / sizeof(LineVertex));
}

// Positions get a small tolerance because they come out of float arithmetic; depth and colour are
// passed through and must match exactly.
void ExpectVertex(const LineVertex& v, float x, float y, D3DCOLOR color) {
    EXPECT_NEAR(v.x, x, 1e-4);
    EXPECT_NEAR(v.y, y, 1e-4);
    EXPECT_EQ(v.z, 1.0f);
    EXPECT_EQ(v.color, color);
}

// Lays the line along the x axis from the origin, so a dash can be described by two x values.
// Update comes last because it reads the three fields written before it.
void PlaceDashed(cDashedLine* line, float length, int dash) {
    line->m_DashLength = dash;
    line->m_Start = D3DXVECTOR2(0.0f, 0.0f);
    line->m_End = D3DXVECTOR2(length, 0.0f);
    line->Update();
}

// The width of 4 puts the corners 2 above and 2 below the line. The strip order is end, start,
// end, start, first on the +y side and then on the -y side, so four vertices make two triangles.
// Each corner takes the colour of the end it belongs to.
TEST(Line, QuadAroundTheLineWithColoursAtItsEnds) {
    FakeDevice device;
    cLine line(&device, 4.0f, 0.0f, 0.0f, 10.0f, 0.0f, kWhite);
    line.m_StartColor = kRed;
    line.m_EndColor = kBlue;
    line.Update();

    EXPECT_EQ(line.m_Length, 10.0f);
    EXPECT_TRUE(line.m_Direction == D3DXVECTOR2(1.0f, 0.0f));
    const std::vector<LineVertex> v = Vertices(line);
    ASSERT_EQ(v.size(), 4u);
    ExpectVertex(v[0], 10.0f, 2.0f, kBlue);
    ExpectVertex(v[1], 0.0f, 2.0f, kRed);
    ExpectVertex(v[2], 10.0f, -2.0f, kBlue);
    ExpectVertex(v[3], 0.0f, -2.0f, kRed);
    EXPECT_EQ(line.m_PrimitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(line.m_PrimitiveCount, 2u);
    EXPECT_EQ(line.m_VertexCount, 4);
}

TEST(Line, HorizontalConstructorEndsLengthToTheRight) {
    FakeDevice device;
    cLine line(&device, 50.0f, 2.0f, 100.0f, 200.0f, kWhite);
    EXPECT_TRUE(line.m_End == D3DXVECTOR2(150.0f, 200.0f));
    EXPECT_EQ(line.m_Length, 50.0f);
    // This constructor has already built the vertices; no Update was called.
    EXPECT_NE(line.m_pVertexBuffer, nullptr);
}

// Drawing a line that has no buffer yet counts as success and skips the draw call.
TEST(Line, LengthConstructorBuildsNothingUntilUpdate) {
    FakeDevice device;
    cLine line(&device, 30.0f, 2.0f, kWhite);
    EXPECT_TRUE(line.m_End == D3DXVECTOR2(30.0f, 0.0f));
    EXPECT_EQ(line.m_pVertexBuffer, nullptr);
    EXPECT_EQ(line.Draw(), S_OK);
    EXPECT_FALSE(device.Called("DrawPrimitive"));
}

TEST(Line, EditingOperations) {
    FakeDevice device;
    {
        cLine line(&device, 10.0f, 1.0f, 100.0f, 100.0f, kWhite);
        // The end is start + length * (cos, sin) = (100 + 10 * 0, 100 + 10 * 1) = (100, 110). The
        // tolerance is needed because the cosine of a float quarter turn is not exactly zero.
        line.SetAngle(std::numbers::pi_v<float> / 2.0f);  // clockwise on screen: downwards
        EXPECT_NEAR(line.m_End.x, 100.0f, 1e-4);
        EXPECT_NEAR(line.m_End.y, 110.0f, 1e-4);
    }
    {
        cLine line(&device, 5.0f, 1.0f, 0.0f, 0.0f, kWhite);
        // The vector is used as given, not normalised: the end is 5 * (3, 4) = (15, 20), and the
        // length is then measured anew as 25.
        line.SetDirection(3.0f, 4.0f);
        EXPECT_TRUE(line.m_End == D3DXVECTOR2(15.0f, 20.0f));
        EXPECT_EQ(line.m_Length, 25.0f);
        EXPECT_TRUE(line.m_Direction == D3DXVECTOR2(3.0f, 4.0f));
    }
    {
        cLine line(&device, 1.0f, 0.0f, 0.0f, 5.0f, 5.0f, kWhite);
        // Both ends shift by the same (10, 10), so length and direction survive the move; the
        // centre is the mean of the two ends.
        line.MoveTo(D3DXVECTOR2(10.0f, 10.0f));
        EXPECT_TRUE(line.m_Start == D3DXVECTOR2(10.0f, 10.0f));
        EXPECT_TRUE(line.m_End == D3DXVECTOR2(15.0f, 15.0f));
        EXPECT_TRUE(line.GetCenter() == D3DXVECTOR2(12.5f, 12.5f));
    }
    {
        cLine line(&device, 1.0f, 0.0f, 0.0f, 0.0f, 8.0f, kWhite);
        line.SetLength(2.0f);
        EXPECT_TRUE(line.m_End == D3DXVECTOR2(0.0f, 2.0f));
        EXPECT_EQ(line.m_Length, 2.0f);
    }
    {
        // After SetDirection with a vector that is not of unit length, and for
        // a negative length, m_Length is the length asked for, not the
        // distance Update measured.
        cLine line(&device, 5.0f, 1.0f, 0.0f, 0.0f, kWhite);
        line.SetDirection(3.0f, 4.0f);
        // The end is 2 * (3, 4) = (6, 8), which lies 10 away from the start although m_Length says
        // 2.
        line.SetLength(2.0f);
        EXPECT_TRUE(line.m_End == D3DXVECTOR2(6.0f, 8.0f));
        EXPECT_EQ(line.m_Length, 2.0f);
        line.SetLength(-1.0f);
        EXPECT_EQ(line.m_Length, -1.0f);
        // The value is -1 * 0.6, so by now the direction is the unit vector of (6, 8). With the
        // earlier (3, 4) it would be -3.
        EXPECT_NEAR(line.m_End.x, -0.6f, 1e-6);
    }
}

// The number of dashes is the length divided by twice the dash length, plus one, and each dash
// costs two triangles. Above one hundred the line falls back to a single dash of six vertices.
TEST(DashedLine, AtMostOneHundredDashes) {
    FakeDevice device;
    cDashedLine line(&device, 0.0f, 2.0f, kWhite);
    PlaceDashed(&line, 990.0f, 5);  // 990 / 10 + 1 = 100 dashes
    EXPECT_EQ(line.m_PrimitiveCount, 200u);
    PlaceDashed(&line, 1000.0f, 5);  // 101 dashes would be too many: one
    EXPECT_EQ(line.m_PrimitiveCount, 2u);
    EXPECT_EQ(line.m_VertexCount, 6);
}

// One line along the x axis and the dashes expected on it, in the order they stand in the buffer.
struct DashCase {
    float length;
    int dash;
    std::vector<std::pair<float, float>> dashes;  // x from, x to
};

// Dashes start at every second dash length, but the last is measured back from the end point. For
// 27 and 5 there are 27 / 10 + 1 = 3 dashes: 0 to 5, 10 to 15, and 22 to 27 instead of 20 to 25.
TEST(DashedLine, DashesRepeatAndTheLastEndsAtTheEndPoint) {
    const DashCase cases[] = {
        {25.0f, 5, {{0, 5}, {10, 15}, {20, 25}}},
        {27.0f, 5, {{0, 5}, {10, 15}, {22, 27}}},
        {12.0f, 5, {{0, 5}, {7, 12}}},
        {3.0f, 5, {{-2, 3}}},          // one dash reaching back past the start
        {5000.0f, 5, {{4995, 5000}}},  // 501 dashes would be too many: one dash
        {30.0f, 0, {{0, 30}}},         // no dash length: one dash over the line
        {30.0f, -4, {{0, 30}}},
    };
    FakeDevice device;
    for (const DashCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " dash " << c.dash);
        cDashedLine line(&device, 0.0f, 2.0f, kWhite);
        // The default must be read before PlaceDashed overwrites it.
        EXPECT_EQ(line.m_DashLength, 10);
        PlaceDashed(&line, c.length, c.dash);

        const std::vector<LineVertex> v = Vertices(line);
        // Stops the case on a wrong size, because the loop below indexes six vertices for each
        // expected dash.
        ASSERT_EQ(v.size(), 6 * c.dashes.size());
        EXPECT_EQ(line.m_PrimitiveType, D3DPT_TRIANGLELIST);
        EXPECT_EQ(line.m_PrimitiveCount, 2 * c.dashes.size());
        for (size_t i = 0; i < c.dashes.size(); ++i) {
            const float p = c.dashes[i].first;
            const float q = c.dashes[i].second;
            const LineVertex* d = &v[6 * i];
            // A triangle list shares no vertices, so the corners (p, 1) and (q, -1) appear twice,
            // once in each triangle of the dash.
            ExpectVertex(d[0], q, -1.0f, kWhite);
            ExpectVertex(d[1], q, 1.0f, kWhite);
            ExpectVertex(d[2], p, 1.0f, kWhite);
            ExpectVertex(d[3], p, 1.0f, kWhite);
            ExpectVertex(d[4], p, -1.0f, kWhite);
            ExpectVertex(d[5], q, -1.0f, kWhite);
        }
    }
    // Each line has gone out of scope by now, so no buffer of any case may be left.
    EXPECT_EQ(device.liveResources, 0);
}

// Twice this dash length is one more than INT_MAX, so the period cannot be held in an int. The
// result must still be one dash.
TEST(DashedLine, HugeDashLengthIsOneDash) {
    FakeDevice device;
    cDashedLine line(&device, 0.0f, 2.0f, kWhite);
    PlaceDashed(&line, 30.0f, INT_MAX / 2 + 1);
    EXPECT_EQ(line.m_PrimitiveCount, 2u);
    EXPECT_EQ(line.m_VertexCount, 6);
}

TEST(DashedLine, ColoursRunWithinEachDash) {
    FakeDevice device;
    cDashedLine line(&device, 0.0f, 2.0f, kWhite);
    line.m_StartColor = kRed;
    line.m_EndColor = kBlue;
    PlaceDashed(&line, 25.0f, 5);
    const std::vector<LineVertex> v = Vertices(line);
    ASSERT_EQ(v.size(), 18u);
    // Vertices 0, 1 and 5 lie at the far end of a dash and the others at its near end, so the
    // gradient starts again with every dash instead of running once over the whole line.
    const D3DCOLOR expected[6] = {kBlue, kBlue, kRed, kRed, kRed, kBlue};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].color, expected[i % 6]) << i;
    }
}

TEST(Line, SolidKeepsItsBufferDashedRebuildsIt) {
    FakeDevice device;
    cLine solid(&device, 2.0f, 0.0f, 0.0f, 10.0f, 0.0f, kWhite);
    cDashedLine dashed(&device, 0.0f, 2.0f, kWhite);
    device.Clear();
    solid.Update();
    solid.Update();
    EXPECT_FALSE(device.Called("CreateVertexBuffer"));
    dashed.Update();
    dashed.Update();
    int created = 0;
    for (const std::string& call : device.calls) {
        // Adds one for each call that begins with this text. The 96 bytes are one dash of six
        // 16-byte vertices, since a line of length 0 gets 0 / 20 + 1 = 1 dash.
        created += call.rfind("CreateVertexBuffer 96 0x0 0x42 1", 0) == 0;
    }
    EXPECT_EQ(created, 2);
    // One buffer for each line: a rebuild gives up the old dashed buffer.
    EXPECT_EQ(device.liveResources, 2);
}

TEST(Line, RenderSetsItsStatesAndDrawsTheStrip) {
    FakeDevice device;
    cLine line(&device, 4.0f, 0.0f, 0.0f, 10.0f, 0.0f, kWhite);
    device.Clear();
    EXPECT_EQ(line.Draw(), S_OK);
    // The whole list is compared, so a missing, extra or reordered call fails. In the last entry 5
    // is the triangle strip and 2 the primitive count; the stream's 16 is the vertex size.
    const std::vector<std::string> expected = {
        "SetTransform 3",
        "SetTransform 2",
        "SetFVF 0x42",
        "SetVertexShader null",
        "SetTexture 0 null",
        "SetTransform 256",
        "SetStreamSource 0 buffer 0 16",
        "SetRenderState 137 0",
        "SetRenderState 7 0",
        "DrawPrimitive 5 0 2",
    };
    EXPECT_EQ(device.calls, expected);
}

TEST(Line, DeviceFailuresAreLoggedAndReturned) {
    struct FailureCase {
        const char* method;
        HRESULT result;
        const char* logLine;
    };
    const FailureCase cases[] = {
        {"SetStreamSource", D3DERR_DEVICELOST, "*FEHLER: FEHLER - cLine::Draw - SetStreamSource \r\n DEVICELOST\r\n"},
        {"DrawPrimitive", D3DERR_INVALIDCALL, "FEHLER - cLine::Draw - DrawIndexedPrimitive \r\n INVALIDCALL\r\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.method);
        // A new device for each case keeps one injected failure from reaching the next. It is set
        // only after the line has its buffer, so Render alone meets it.
        FakeDevice device;
        cLine line(&device, 4.0f, 0.0f, 0.0f, 10.0f, 0.0f, kWhite);
        LogCapture log;
        device.failures[c.method] = c.result;
        EXPECT_EQ(line.Render(), c.result);
        EXPECT_EQ(line.m_Result, c.result);
        EXPECT_EQ(log.Text(), c.logLine);
    }
}

TEST(Line, FailedBufferIsLoggedAndTriedAgainAtTheNextUpdate) {
    FakeDevice device;
    LogCapture log;
    // Set before the line exists, because this constructor creates the buffer itself.
    device.failures["CreateVertexBuffer"] = D3DERR_OUTOFVIDEOMEMORY;
    cLine line(&device, 4.0f, 0.0f, 0.0f, 10.0f, 0.0f, kWhite);
    EXPECT_EQ(line.m_pVertexBuffer, nullptr);
    EXPECT_EQ(line.m_Result, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(log.Text(), "*FEHLER: FEHLER - cLine::Draw - CreateVertexBuffer \r\n OUTOFVIDEOMEMORY\r\n");
    device.Clear();
    EXPECT_EQ(line.Draw(), S_OK);
    EXPECT_FALSE(device.Called("DrawPrimitive"));

    device.failures.clear();
    line.Update();
    EXPECT_NE(line.m_pVertexBuffer, nullptr);
}

TEST(Line, DestructorsReleaseTheBufferOnce) {
    FakeDevice device;
    // Held through the base class, so the reset also needs cObject's destructor to be virtual.
    std::unique_ptr<cObject> solid = std::make_unique<cLine>(&device, 2.0f, 0.0f, 0.0f, 10.0f, 0.0f, kWhite);
    auto dashed = std::make_unique<cDashedLine>(&device, 0.0f, 2.0f, kWhite);
    PlaceDashed(dashed.get(), 40.0f, 5);
    EXPECT_EQ(device.liveResources, 2);
    solid.reset();
    dashed.reset();
    EXPECT_EQ(device.liveResources, 0);
}

}  // namespace
