// The bitmap font: glyph quads, batching, line feeds, padding, measuring, and
// .FNT files that are broken in every way a file can be.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "drawables/font.h"
#include "drawables/object.h"
#include "tests/drawables/drawables_support.h"
#include "tests/support/device/fake_device.h"

namespace {

constexpr D3DCOLOR kTextColor = 0xFFF8D562;

// Glyph cells of the test font, in texels of its 128 x 64 picture.
struct Cell {
    unsigned char byte;
    float left, top, right, bottom;
};
// SetGlyph divides these by the texture size: the right edge of B is stored as 28 / 128 = 0.21875.
constexpr Cell kCells[] = {
    {' ', 0, 0, 4, 16},                            // the blank: 4 wide, gives the line height 16
    {'A', 10, 0, 20, 16},                          // 10 wide
    {'B', 20, 0, 28, 16},                          // 8 wide
    {'X', 30, 0, 40, 16},   {'Y', 40, 0, 52, 16},  // 12 wide
    {0xFC, 52, 16, 61, 32},                        // u with diaeresis in Windows-1252: 9 wide
};

// A test goes from GoodFile through BuildFnt and Write to Load, and then looks at what the fake
// device recorded. Folder and device are members, so they outlive the fonts that the tests hold as
// locals.
class FontTest : public testing::Test {
protected:
    FntFile GoodFile(uint32_t padding = 0, float scale = 1.0f) {
        FntFile file;
        file.scale = scale;
        file.padding = padding;
        // Four floats for each of the 224 bytes from 32 to 255. Glyphs without a cell in kCells
        // keep a zero rectangle.
        file.table.assign(896, 0.0f);
        for (const Cell& cell : kCells) {
            // The byte is unsigned, so 0xFC gives entry 252 - 32 = 220. As a signed char it would
            // give a negative index.
            file.SetGlyph(cell.byte - 32, cell.left, cell.top, cell.right, cell.bottom);
        }
        file.picture = WritePng(m_Dir.File("glyphs.png"), 128, 64, 0xFFFFFFFF);
        return file;
    }
    // The counter gives each call a file name of its own, so a test can load several fonts without
    // overwriting an earlier file.
    std::string Write(const std::vector<uint8_t>& bytes) {
        const std::string path = m_Dir.File("font" + std::to_string(m_Files++) + ".FNT");
        WriteBytes(path, bytes);
        return path;
    }
    std::unique_ptr<cFont> Load(const FntFile& file) {
        return std::make_unique<cFont>(&m_Device, Write(BuildFnt(file)));
    }
    // Counts are in triangles, two to a glyph, so 100 stands for 50 glyphs.
    std::vector<UINT> DrawCounts() const {
        std::vector<UINT> counts;
        for (const FakeDevice::DrawCall& draw : m_Device.draws) {
            counts.push_back(draw.primitiveCount);
        }
        return counts;
    }

    TempDir m_Dir;
    FakeDevice m_Device;
    int m_Files = 0;
};

TEST_F(FontTest, ReadsAGoodFile) {
    FntFile file = GoodFile(2, 1.5f);
    // Capturing starts before the font is loaded, so a message from the constructor would be seen.
    LogCapture log;
    auto font = Load(file);
    EXPECT_EQ(font->m_TextureWidth, 128u);
    EXPECT_EQ(font->m_TextureHeight, 64u);
    EXPECT_EQ(font->m_Scale, 1.5f);
    EXPECT_EQ(font->m_Padding, 2u);
    EXPECT_EQ(font->m_Glyphs['A' - 32].left, 10.0f / 128.0f);
    EXPECT_EQ(font->m_Glyphs[0xFC - 32].bottom, 0.5f);
    EXPECT_NE(font->m_pVertexBuffer, nullptr);
    // Room for one full batch: 50 glyphs * 6 vertices * 28 bytes = 8400.
    EXPECT_TRUE(m_Device.Called("CreateVertexBuffer 8400 0x8 0x0 1"));
    EXPECT_TRUE(log.Lines().empty());
}

// One quad: left, top, right, bottom and the texture rectangle.
struct Quad {
    float left, top, right, bottom;
};

// Of the six vertices of a glyph, number 1 is the top left corner and number 2 the bottom right,
// so these two give the whole rectangle. GlyphQuadsInScreenPixels pins that order.
Quad QuadAt(const FakeDevice::DrawCall& draw, size_t glyph) {
    const FontVertex* v = draw.As<FontVertex>() + 6 * glyph;
    return Quad{v[1].x, v[1].y, v[2].x, v[2].y};
}

TEST_F(FontTest, GlyphQuadsInScreenPixels) {
    auto font = Load(GoodFile());
    m_Device.Clear();
    EXPECT_EQ(font->DrawString(100.0f, 200.0f, kTextColor, "A"), S_OK);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    EXPECT_TRUE(m_Device.Called("SetTexture 0 texture"));  // the glyph picture
    const FakeDevice::DrawCall& draw = m_Device.draws[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
    // Position with rhw takes 16 bytes, the colour 4 and the texture coordinates 8.
    EXPECT_EQ(draw.stride, 28u);
    const FontVertex* v = draw.As<FontVertex>();
    const float u0 = 10.0f / 128.0f, u1 = 20.0f / 128.0f, v1 = 0.25f;
    // Corners lie half a pixel up and left of the pen, which lines texels up with pixels in
    // Direct3D 9. With the pen at (100, 200), the 10 x 16 cell of A covers 99.5 to 109.5 and 199.5
    // to 215.5.
    const FontVertex expected[6] = {
        {99.5f, 215.5f, 0.9f, 1.0f, kTextColor, u0, v1},  {99.5f, 199.5f, 0.9f, 1.0f, kTextColor, u0, 0.0f},
        {109.5f, 215.5f, 0.9f, 1.0f, kTextColor, u1, v1}, {109.5f, 199.5f, 0.9f, 1.0f, kTextColor, u1, 0.0f},
        {109.5f, 215.5f, 0.9f, 1.0f, kTextColor, u1, v1}, {99.5f, 199.5f, 0.9f, 1.0f, kTextColor, u0, 0.0f},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
        EXPECT_EQ(v[i].z, expected[i].z);
        EXPECT_EQ(v[i].rhw, expected[i].rhw);
        EXPECT_EQ(v[i].color, expected[i].color);
        EXPECT_EQ(v[i].u, expected[i].u);
        EXPECT_EQ(v[i].v, expected[i].v);
    }
    EXPECT_TRUE(m_Device.Called("SetFVF 0x144"));
    EXPECT_TRUE(m_Device.Called("SetStreamSource 0 buffer 0 28"));
    EXPECT_TRUE(m_Device.Called("Lock 0x2000"));
    EXPECT_TRUE(m_Device.Called("SetRenderState 7 0"));
}

struct BatchCase {
    const char* name;
    std::string text;
    std::vector<UINT> draws;
};

TEST_F(FontTest, FiftyGlyphsToADrawCall) {
    std::string spaced;
    for (int i = 0; i < 50; ++i) {
        spaced += "A ";
    }
    // A full batch is sent once: 100 glyphs make two calls and no empty third one. The 100
    // characters of the spaced text hold 50 visible glyphs and fit into one call. The control byte
    // literal is split because the hex escape would otherwise take the A as another digit.
    const BatchCase cases[] = {
        {"50 glyphs", std::string(50, 'A'), {100}},
        {"51 glyphs", std::string(51, 'A'), {100, 2}},
        {"100 glyphs", std::string(100, 'A'), {100, 100}},
        {"blanks do not count", spaced, {100}},
        {"blanks only", "    ", {}},
        {"empty", "", {}},
        {"control bytes skipped",
         "\x01\x1f"
         "A",
         {2}},
    };
    auto font = Load(GoodFile());
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One font serves every case, so the recorded calls are dropped before the next text is
        // drawn.
        m_Device.Clear();
        EXPECT_EQ(font->DrawString(0.0f, 0.0f, kTextColor, c.text.c_str()), S_OK);
        EXPECT_EQ(DrawCounts(), c.draws);
    }
}

TEST_F(FontTest, FirstBatchHoldsTheFirstFiftyGlyphs) {
    auto font = Load(GoodFile());
    m_Device.Clear();
    font->DrawString(0.0f, 0.0f, kTextColor, std::string(51, 'A').c_str());
    ASSERT_EQ(m_Device.draws.size(), 2u);
    // The pen carries on across the batch border: glyph 49 starts at 49 * 10 = 490, and the first
    // glyph of the second call at 500.
    EXPECT_FLOAT_EQ(QuadAt(m_Device.draws[0], 49).left, 490.0f - 0.5f);
    EXPECT_FLOAT_EQ(QuadAt(m_Device.draws[1], 0).left, 500.0f - 0.5f);
}

struct LayoutCase {
    const char* name;
    uint32_t padding;
    float scale;
    std::string text;
    // The expected corners already contain the half pixel shift.
    std::vector<Quad> quads;  // of the visible glyphs, in order
};

TEST_F(FontTest, PenMovesByGlyphCellsAndLines) {
    // Padding 1 moves a glyph left by 1 and takes 2 off its advance, while the quad keeps its full
    // width of 10: the first A starts at 100 - 1 - 0.5 = 98.5 and the second 8 further on, at
    // 106.5. Scale 2 halves the quad and the advance of A to 5, yet a line feed still goes down by
    // 16, from 199.5 to 215.5.
    const LayoutCase cases[] = {
        {"line feed returns to the line start, one line lower",
         0,
         1.0f,
         "AB\nXY",
         {{99.5f, 199.5f, 109.5f, 215.5f},
          {109.5f, 199.5f, 117.5f, 215.5f},
          {99.5f, 215.5f, 109.5f, 231.5f},
          {109.5f, 215.5f, 121.5f, 231.5f}}},
        {"blank advances the pen", 0, 1.0f, "A B", {{99.5f, 199.5f, 109.5f, 215.5f}, {113.5f, 199.5f, 121.5f, 215.5f}}},
        {"control bytes do not move the pen",
         0,
         1.0f,
         "A\tB",
         {{99.5f, 199.5f, 109.5f, 215.5f}, {109.5f, 199.5f, 117.5f, 215.5f}}},
        {"padded cells overlap by their borders",
         1,
         1.0f,
         "AA",
         {{98.5f, 199.5f, 108.5f, 215.5f}, {106.5f, 199.5f, 116.5f, 215.5f}}},
        {"byte 252 uses glyph entry 220", 0, 1.0f, "\xFC", {{99.5f, 199.5f, 108.5f, 215.5f}}},
        {"scale divides glyph sizes",
         0,
         2.0f,
         "AB",
         {{99.5f, 199.5f, 104.5f, 207.5f}, {104.5f, 199.5f, 108.5f, 207.5f}}},
        {"a line feed moves by the undivided line height",
         0,
         2.0f,
         "A\nB",
         {{99.5f, 199.5f, 104.5f, 207.5f}, {99.5f, 215.5f, 103.5f, 223.5f}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Padding and scale are read from the file, so each case needs a font of its own.
        auto font = Load(GoodFile(c.padding, c.scale));
        m_Device.Clear();
        font->DrawString(100.0f, 200.0f, kTextColor, c.text.c_str());
        ASSERT_EQ(m_Device.draws.size(), 1u);
        // Makes sure that QuadAt stays inside the recorded vertices in the loop below.
        ASSERT_GE(m_Device.draws[0].VertexCount(), 6 * c.quads.size());
        for (size_t i = 0; i < c.quads.size(); ++i) {
            const Quad quad = QuadAt(m_Device.draws[0], i);
            EXPECT_FLOAT_EQ(quad.left, c.quads[i].left) << i;
            EXPECT_FLOAT_EQ(quad.top, c.quads[i].top) << i;
            EXPECT_FLOAT_EQ(quad.right, c.quads[i].right) << i;
            EXPECT_FLOAT_EQ(quad.bottom, c.quads[i].bottom) << i;
        }
    }
}

TEST_F(FontTest, HighBytesUseTheirOwnGlyphEntry) {
    auto font = Load(GoodFile());
    m_Device.Clear();
    // Where char is signed this byte is negative, so the font has to convert it to unsigned before
    // subtracting 32. The expected coordinates are those of the cell at (52, 16) to (61, 32).
    font->DrawString(0.0f, 0.0f, kTextColor, "\xFC");
    ASSERT_EQ(m_Device.draws.size(), 1u);
    const FontVertex* v = m_Device.draws[0].As<FontVertex>();
    EXPECT_EQ(v[1].u, 52.0f / 128.0f);
    EXPECT_EQ(v[1].v, 0.25f);
    EXPECT_EQ(v[2].u, 61.0f / 128.0f);
    EXPECT_EQ(v[2].v, 0.5f);
}

struct ExtentCase {
    const char* name;
    uint32_t padding;
    const char* text;
    int width;
    int height;
};

TEST_F(FontTest, TextExtentIsTheWidestLineAndAllLines) {
    // The widest line decides the width: X, Y and B give 10 + 12 + 8 = 30 against 10 for A. Two
    // lines of 16 make the height 32. With padding 1, A and B lose 2 each, so 8 + 6 = 14.
    const ExtentCase cases[] = {
        {"empty text is one line high", 0, "", 0, 16},     {"one line", 0, "AB", 18, 16},
        {"widest of two lines", 0, "A\nXYB", 30, 32},      {"high byte", 0, "\xFC", 9, 16},
        {"padding taken off each glyph", 1, "AB", 14, 16},
    };
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = Load(GoodFile(c.padding));
        // Starting from -1 shows whether both results were really written, since 0 is a valid
        // width.
        int width = -1;
        int height = -1;
        EXPECT_EQ(font->GetTextExtent(c.text, &width, &height), S_OK);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    // Measuring does not divide by the scale, unlike drawing.
    auto scaled = Load(GoodFile(0, 2.0f));
    int width = -1;
    int height = -1;
    // The scale of 2 would halve the first line to 9 when drawn, but the measured width stays 10 +
    // 8 = 18.
    EXPECT_EQ(scaled->GetTextExtent("AB\nA", &width, &height), S_OK);
    EXPECT_EQ(width, 18);
    EXPECT_EQ(height, 32);

    auto font = Load(GoodFile());
    int size = 0;
    // The text and both result pointers are required. Leaving out one of them is an error, even
    // though the other result could be computed.
    EXPECT_EQ(font->GetTextExtent(nullptr, &size, &size), E_FAIL);
    EXPECT_EQ(font->GetTextExtent("A", nullptr, &size), E_FAIL);
    EXPECT_EQ(font->GetTextExtent("A", &size, nullptr), E_FAIL);
}

TEST_F(FontTest, WithoutBatchBufferTheFileIsNotReadAndNothingDrawn) {
    LogCapture log;
    // The failure has to be in place before Load, because the constructor creates the buffer.
    m_Device.failures["CreateVertexBuffer"] = D3DERR_INVALIDCALL;
    auto font = Load(GoodFile());
    EXPECT_EQ(font->m_pVertexBuffer, nullptr);
    EXPECT_EQ(font->m_pTexture, nullptr);
    EXPECT_EQ(font->m_TextureWidth, 0u);
    // A missing buffer is reported as -1, while a missing device gives E_FAIL in the next test.
    // Code that tells the two apart relies on these values.
    EXPECT_EQ(font->DrawString(0.0f, 0.0f, kTextColor, "AB"), -1);
    EXPECT_TRUE(m_Device.draws.empty());
    const std::vector<std::string> expected = {"cFont, Konstruktor CreateVB INVALIDCALL", "cFont VB = NULL"};
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(FontTest, WithoutDeviceNothingIsDone) {
    cFont font(nullptr, Write(BuildFnt(GoodFile())));
    EXPECT_EQ(font.DrawString(0.0f, 0.0f, kTextColor, "AB"), E_FAIL);
}

TEST_F(FontTest, FailedLockIsLoggedAndDrawsNothing) {
    auto font = Load(GoodFile());
    LogCapture log;
    m_Device.Clear();
    m_Device.failures["Lock"] = D3DERR_INVALIDCALL;
    // A failed lock shows in the log and not in the return value, so a caller cannot detect it
    // from the result.
    EXPECT_EQ(font->DrawString(0.0f, 0.0f, kTextColor, "AB"), S_OK);
    EXPECT_TRUE(m_Device.draws.empty());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"cFont INVALIDCALL"});
}

TEST_F(FontTest, ReleasesBufferAndTexture) {
    auto font = Load(GoodFile());
    EXPECT_GT(m_Device.liveResources, 0);
    font.reset();
    // The font has to give back what it created on the device, so the device must still exist when
    // the font is destroyed.
    EXPECT_EQ(m_Device.liveResources, 0);
}

// Longer tables are read past; the padding and picture after them still count.
TEST_F(FontTest, LongGlyphTableFillsTheTableAndSkipsTheRest) {
    FntFile file = GoodFile(1);
    // The added 104 floats are 0.75, which would show up if they landed in the table. The font
    // keeps 896 and has to step over the rest, otherwise it would take the padding from the bits
    // of a 0.75.
    file.table.resize(1000, 0.75f);
    auto font = Load(file);
    EXPECT_EQ(font->m_Padding, 1u);
    EXPECT_EQ(font->m_Glyphs['A' - 32].right, 20.0f / 128.0f);
    // Entry 223 is the last one and keeps the zero from GoodFile.
    EXPECT_EQ(font->m_Glyphs[223].left, 0.0f);
    EXPECT_EQ(font->m_TextureWidth, 128u);
}

TEST_F(FontTest, ShortGlyphTableLeavesTheRestEmpty) {
    FntFile file = GoodFile(1);
    file.table.resize(384);  // bytes 32 to 127
    // Marks the right edge of entry 95, the last one the shortened table holds: 96 glyphs * 4 =
    // 384 floats. Entry 96 lies past the end and must read as zero.
    file.table[4 * 95 + 2] = 0.5f;
    auto font = Load(file);
    EXPECT_EQ(font->m_Glyphs[95].right, 0.5f);
    EXPECT_EQ(font->m_Glyphs[96].right, 0.0f);
    EXPECT_EQ(font->m_Padding, 1u);
}

// The function receives both the description and the finished bytes. It either edits the bytes
// directly or changes the description and builds the bytes again.
struct HostileCase {
    const char* name;
    std::function<void(FntFile*, std::vector<uint8_t>*)> spoil;
};

TEST_F(FontTest, UnusableFilesLeaveAFontThatDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Patched offsets follow the layout of BuildFnt: 88 is the width, 92 the height and 100 the
    // number of floats. Cutting at 102 therefore splits the count in half, and cutting at 104 +
    // 400 leaves 100 of the 896 floats.
    const HostileCase cases[] = {
        {"empty file", [](FntFile*, std::vector<uint8_t>* b) { b->clear(); }},
        {"ends in the header", [](FntFile*, std::vector<uint8_t>* b) { b->resize(50); }},
        {"ends before the glyph count", [](FntFile*, std::vector<uint8_t>* b) { b->resize(102); }},
        {"ends in the glyph table", [](FntFile*, std::vector<uint8_t>* b) { b->resize(104 + 400); }},
        {"ends before the picture length", [](FntFile* f, std::vector<uint8_t>* b) {
             // Leaves two of the four bytes of the length field.
             b->resize(f->PictureLengthOffset() + 2);
         }},
        {"picture length zero", [](FntFile* f, std::vector<uint8_t>* b) { PatchU32(b, f->PictureLengthOffset(), 0); }},
        {"picture length negative",
         [](FntFile* f, std::vector<uint8_t>* b) { PatchU32(b, f->PictureLengthOffset(), 0xFFFFFFF0u); }},
        {"picture longer than the file", [](FntFile* f, std::vector<uint8_t>* b) {
             // One byte more than the file holds is the smallest overrun.
             PatchU32(b, f->PictureLengthOffset(), static_cast<uint32_t>(f->picture.size() + 1));
         }},
        {"picture cut short", [](FntFile*, std::vector<uint8_t>* b) { b->resize(b->size() - 10); }},
        {"glyph count beyond the file", [](FntFile*, std::vector<uint8_t>* b) { PatchU32(b, 100, 0x7FFFFFFFu); }},
        {"glyph count of all bits", [](FntFile*, std::vector<uint8_t>* b) { PatchU32(b, 100, 0xFFFFFFFFu); }},
        {"width zero", [](FntFile*, std::vector<uint8_t>* b) { PatchU32(b, 88, 0); }},
        {"height zero", [](FntFile*, std::vector<uint8_t>* b) { PatchU32(b, 92, 0); }},
        {"absurd width", [](FntFile*, std::vector<uint8_t>* b) { PatchU32(b, 88, 0x40000000u); }},
        {"absurd height", [](FntFile*, std::vector<uint8_t>* b) { PatchU32(b, 92, 8193); }},
        {"scale zero", [](FntFile* f, std::vector<uint8_t>* b) { f->scale = 0.0f; *b = BuildFnt(*f); }},
        {"scale NaN", [nan](FntFile* f, std::vector<uint8_t>* b) { f->scale = nan; *b = BuildFnt(*f); }},
        {"scale infinite", [inf](FntFile* f, std::vector<uint8_t>* b) { f->scale = inf; *b = BuildFnt(*f); }},
        {"scale negative", [](FntFile* f, std::vector<uint8_t>* b) { f->scale = -1.0f; *b = BuildFnt(*f); }},
        {"glyph coordinate NaN", [nan](FntFile* f, std::vector<uint8_t>* b) { f->table[5] = nan; *b = BuildFnt(*f); }},
        {"glyph coordinate far outside", [](FntFile* f, std::vector<uint8_t>* b) {
             f->table[6] = 1e30f;
             *b = BuildFnt(*f);
         }},
        {"absurd padding", [](FntFile* f, std::vector<uint8_t>* b) { f->padding = 0xFFFFFFFFu; *b = BuildFnt(*f); }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        FntFile file = GoodFile();
        std::vector<uint8_t> bytes = BuildFnt(file);
        c.spoil(&file, &bytes);
        const std::string path = Write(bytes);

        LogCapture log;
        cFont font(&m_Device, path);
        EXPECT_TRUE(log.Lines().empty());
        // A file that turns out bad late, such as one with a picture cut short, must not leave
        // values behind that were read earlier. The font goes back to scale 1 and zero everywhere
        // else.
        EXPECT_EQ(font.m_pTexture, nullptr);
        EXPECT_EQ(font.m_TextureWidth, 0u);
        EXPECT_EQ(font.m_TextureHeight, 0u);
        EXPECT_EQ(font.m_Scale, 1.0f);
        EXPECT_EQ(font.m_Padding, 0u);
        for (const cFont::Glyph& glyph : font.m_Glyphs) {
            EXPECT_TRUE(glyph.left == 0.0f && glyph.top == 0.0f && glyph.right == 0.0f && glyph.bottom == 0.0f);
        }
        // Drawing shows nothing: every quad it writes has no area.
        m_Device.Clear();
        // The batch buffer exists, so drawing still succeeds, unlike in the test where its
        // creation fails.
        EXPECT_EQ(font.DrawString(10.0f, 10.0f, kTextColor, "AB\n\xFC"), S_OK);
        for (const FakeDevice::DrawCall& draw : m_Device.draws) {
            for (size_t i = 0; i < draw.primitiveCount / 2; ++i) {
                const Quad quad = QuadAt(draw, i);
                EXPECT_EQ(quad.left, quad.right);
                EXPECT_EQ(quad.top, quad.bottom);
            }
        }
        int width = -1;
        int height = -1;
        EXPECT_EQ(font.GetTextExtent("AB\nC", &width, &height), S_OK);
        EXPECT_EQ(width, 0);
        // Line height comes from the blank's cell, which is empty here, so even two lines have no
        // height.
        EXPECT_EQ(height, 0);
    }
}

// Coordinates outside 0..1 wrap around the texture: the table keeps them and
// the quads carry them.
TEST_F(FontTest, GlyphCoordinatesOutsideTheTextureAreReadAndWrap) {
    FntFile file = GoodFile();
    const size_t a = 'A' - 32;
    // The four floats of an entry are left, top, right and bottom.
    file.table[4 * a + 0] = -0.25f;
    file.table[4 * a + 1] = 1.0f;
    file.table[4 * a + 2] = 1.25f;
    file.table[4 * a + 3] = 1.125f;
    file.table[0] = 1024.0f;  // the blank's left: the largest value read
    // Left and right of the blank are equal, which gives it no width while both sit on the
    // accepted limit.
    file.table[2] = 1024.0f;
    LogCapture log;
    auto font = Load(file);
    EXPECT_TRUE(log.Lines().empty());
    const cFont::Glyph& glyph = font->m_Glyphs['A' - 32];
    EXPECT_EQ(glyph.left, -0.25f);
    EXPECT_EQ(glyph.top, 1.0f);
    EXPECT_EQ(glyph.right, 1.25f);
    EXPECT_EQ(glyph.bottom, 1.125f);
    EXPECT_EQ(font->m_Glyphs[0].left, 1024.0f);

    m_Device.Clear();
    EXPECT_EQ(font->DrawString(100.0f, 200.0f, kTextColor, "A"), S_OK);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    const FontVertex* v = m_Device.draws[0].As<FontVertex>();
    EXPECT_EQ(v[1].u, -0.25f);
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[2].u, 1.25f);
    EXPECT_EQ(v[2].v, 1.125f);
    // 1.5 texture widths of 128 texels wide, 0.125 of 64 high.
    EXPECT_FLOAT_EQ(v[2].x - v[1].x, 192.0f);
    EXPECT_FLOAT_EQ(v[2].y - v[1].y, 8.0f);
    int width = 0;
    int height = 0;
    EXPECT_EQ(font->GetTextExtent("A", &width, &height), S_OK);
    // Measuring uses the same span as drawing: (1.25 + 0.25) * 128 = 192.
    EXPECT_EQ(width, 192);
}

TEST_F(FontTest, GlyphCoordinatesBeyondAThousandTexturesAreRefused) {
    // The first value is the next float above 1024, so together with the accepted 1024 in the
    // previous test it fixes the limit exactly. The second does the same on the negative side.
    for (float far : {1024.0001f, -1024.0001f, 3.0e38f}) {
        FntFile file = GoodFile();
        // Index 9 is the top of entry 2, a glyph that kCells does not use. One bad coordinate
        // refuses the whole file, whether or not the glyph is ever drawn.
        file.table[9] = far;
        LogCapture log;
        auto font = Load(file);
        EXPECT_TRUE(log.Lines().empty()) << far;
        EXPECT_EQ(font->m_TextureWidth, 0u) << far;
        EXPECT_EQ(font->m_pTexture, nullptr) << far;
    }
}

// A file cut anywhere before its last byte is never half read. A table of
// four glyphs and a picture of one pixel reach every field of the layout.
TEST_F(FontTest, FileCutAtAnyLengthIsUnusable) {
    FntFile small;
    // The size is set before SetGlyph, which divides by it. Entry 3 then makes the table 16 floats
    // long.
    small.textureWidth = 1;
    small.textureHeight = 1;
    small.SetGlyph(3, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(small.table.size(), 16u);
    small.padding = 1;
    small.picture = WritePng(m_Dir.File("dot.png"), 1, 1, 0xFFFFFFFF);
    const std::vector<uint8_t> whole = BuildFnt(small);
    {
        // Whole, the file is good.
        const std::string path = Write(whole);
        cFont font(&m_Device, path);
        // Without this check the loop below would also pass if the uncut file were unusable for
        // some other reason.
        ASSERT_NE(font.m_pTexture, nullptr);
        ASSERT_EQ(font.m_Padding, 1u);
    }
    const std::string path = m_Dir.File("cut.FNT");
    LogCapture log;
    // Runs from the empty file to one byte short of the whole. The same path is rewritten for each
    // length, and the first length that fails ends the test and is printed.
    for (size_t length = 0; length < whole.size(); ++length) {
        WriteBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        cFont font(&m_Device, path);
        ASSERT_EQ(font.m_pTexture, nullptr) << length;
        ASSERT_EQ(font.m_TextureWidth, 0u) << length;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FontTest, MissingFileLeavesAnEmptyFontWithoutALogLine) {
    LogCapture log;
    cFont font(&m_Device, m_Dir.File("Missing.FNT"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(font.m_pTexture, nullptr);
    EXPECT_EQ(font.m_TextureWidth, 0u);
    m_Device.Clear();
    // A missing file is not an error for the caller: the batch buffer was created, so drawing
    // succeeds with quads of no width.
    EXPECT_EQ(font.DrawString(0.0f, 0.0f, kTextColor, "A"), S_OK);
    for (const FakeDevice::DrawCall& draw : m_Device.draws) {
        for (size_t i = 0; i < draw.primitiveCount / 2; ++i) {
            const Quad quad = QuadAt(draw, i);
            EXPECT_EQ(quad.left, quad.right);
        }
    }
}

TEST_F(FontTest, UnreadablePictureLeavesTheGlyphsUntextured) {
    FntFile file = GoodFile();
    file.picture.assign(64, 0x5A);  // no picture format at all
    LogCapture log;
    auto font = Load(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(font->m_pTexture, nullptr);
    // Glyph sizes come from the table and not from the picture, so the font keeps its layout and A
    // is still drawn as two triangles.
    EXPECT_EQ(font->m_TextureWidth, 128u);
    m_Device.Clear();
    font->DrawString(0.0f, 0.0f, kTextColor, "A");
    EXPECT_EQ(DrawCounts(), std::vector<UINT>{2});
    // The texture stage is set to null explicitly, so a texture bound by an earlier draw does not
    // appear on the glyphs.
    EXPECT_TRUE(m_Device.Called("SetTexture 0 null"));
}

}  // namespace
