// Sprites and the texture cache: frame files found and counted, shared
// textures, the picture-sized quad, draw calls and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "core/globals.h"
#include "drawables/sprite.h"
#include "drawables/texture_cache.h"
#include "tests/drawables/drawables_support.h"
#include "tests/support/device/fake_device.h"

namespace {

// Pads numbers below ten with one zero, so 9 gives "09" and 13 gives "13". A frame of 100 gives
// three digits, which is the file name the hundred-and-first case below needs.
std::string FrameName(const std::string& base, int frame, const char* extension) {
    return base + (frame < 10 ? "0" : "") + std::to_string(frame) + extension;
}

// Fixture that gives each test its own scratch folder, recording device and texture cache. The
// cache is installed as the global g_textureCache for the length of the test, so tests can look
// into m_Cache to see what loading a sprite did.
class SpriteTest : public testing::Test {
protected:
    // m_SavedCache takes the old global in the initializer list, before the body overwrites it.
    // m_Device is declared ahead of m_Cache and so already exists when the cache receives its
    // address.
    SpriteTest() : m_Cache(new cTextureCache(&m_Device)), m_SavedCache(g_textureCache) { g_textureCache = m_Cache; }
    // Runs before the members are destroyed, so the cache is deleted while m_Device is still
    // alive. Deleting a null m_Cache does nothing, which lets a test delete the cache early as
    // long as it also clears the pointer.
    ~SpriteTest() override {
        g_textureCache = m_SavedCache;
        delete m_Cache;
    }

    // Gives the path without frame number or extension, the form in which a sprite is asked for
    // its pictures.
    std::string Base(const std::string& name = "Kugel") { return m_Dir.File(name); }
    // Writes frames 0 .. count - 1 of a base name; returns their total length.
    int32_t WritePngFrames(const std::string& base, int count, int width = 4, int height = 2) {
        int32_t total = 0;
        for (int i = 0; i < count; ++i) {
            // Adding i changes only the blue channel, so every frame gets a different colour. The
            // sum is of file lengths, not of pixels, because that is what the sprite's byte
            // counter is compared with.
            total += static_cast<int32_t>(WritePng(FrameName(base, i, ".png"), width, height, 0xFF102030 + i).size());
        }
        return total;
    }
    // Every load adds to the same m_Bytes, so a test that loads twice sees the sum. A returned
    // sprite held in a test's local variable is destroyed before the fixture, while device and
    // cache still exist.
    std::unique_ptr<cObject2D> Load(const std::string& base, int kind = 0) {
        return std::make_unique<cObject2D>(base, &m_Device, &m_Bytes, kind);
    }

    TempDir m_Dir;
    FakeDevice m_Device;
    cTextureCache* m_Cache;
    cTextureCache* m_SavedCache;
    std::atomic<int32_t> m_Bytes{0};
};

// One row of the frame search: how many files of each extension are written under a base name, and
// how many frames a sprite of that kind must then have.
struct FrameCase {
    const char* name;
    int kind;
    int pngFrames;
    int jpgFrames;
    int expectedFrames;
};

// A sprite takes at most 100 frames (numbers 00 to 99): a file numbered 100
// is not taken, not logged and not counted.
TEST_F(SpriteTest, FindsNumberedFramesOfItsKind) {
    const FrameCase cases[] = {
        {"two frames", 0, 2, 0, 2},
        {"thirteen frames", 0, 13, 0, 13},
        {"kind 1 reads .jpg only", 1, 3, 1, 1},
        {"any other kind reads .png", 7, 1, 2, 1},
        {"all hundred frame numbers", 0, 100, 0, 100},
        {"a hundred and first file", 0, 101, 0, 100},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's index becomes part of the base name (Case0, Case1 and so on), because all rows
        // share one folder and files left by an earlier row would otherwise be counted.
        const std::string base = Base(std::string("Case") + std::to_string(&c - cases));
        std::vector<int32_t> pngLengths;
        for (int i = 0; i < c.pngFrames; ++i) {
            pngLengths.push_back(
                static_cast<int32_t>(WritePng(FrameName(base, i, ".png"), 4, 2, 0xFF102030 + i).size()));
        }
        std::vector<int32_t> jpgLengths;
        for (int i = 0; i < c.jpgFrames; ++i) {
            jpgLengths.push_back(static_cast<int32_t>(WriteSmallJpeg(FrameName(base, i, ".jpg")).size()));
        }
        // Kind 1 selects .jpg and any other number .png. With three .png files and one .jpg, kind
        // 1 must therefore find one frame, and kind 7 with one .png and two .jpg also one.
        const char* extension = c.kind == 1 ? ".jpg" : ".png";
        const std::vector<int32_t>& lengths = c.kind == 1 ? jpgLengths : pngLengths;

        LogCapture log;
        // The counter only grows with each load, so it is set back before the row's sprite is
        // made.
        m_Bytes = 0;
        auto sprite = Load(base, c.kind);
        EXPECT_EQ(sprite->m_FrameCount, c.expectedFrames);
        ASSERT_EQ(sprite->m_Frames.size(), static_cast<size_t>(c.expectedFrames));
        std::vector<std::string> expectedLog;
        int32_t expectedBytes = 0;
        // Runs over the expected frames, not the files written. In the last row the 101st length
        // is in the list but is never added, so a sprite that took that file would fail on both
        // log and bytes.
        for (int i = 0; i < c.expectedFrames; ++i) {
            const std::string fileName = FrameName(base, i, extension);
            expectedLog.push_back("*Frame geladen: Datei " + fileName);
            expectedBytes += lengths[static_cast<size_t>(i)];
            EXPECT_EQ(sprite->m_Frames[i]->GetFileName(), fileName);
            EXPECT_NE(sprite->m_Frames[i]->m_pTexture, nullptr);
        }
        EXPECT_EQ(log.Lines(), expectedLog);
        EXPECT_EQ(m_Bytes, expectedBytes);
        EXPECT_EQ(sprite->m_CurrentFrame, 0);
        EXPECT_NE(sprite->m_pVertexBuffer, nullptr);
        // The separate file search must agree with what the sprite really loaded.
        EXPECT_EQ(SpriteFrameFiles(base, c.kind).size(), static_cast<size_t>(c.expectedFrames));
    }
}

TEST_F(SpriteTest, FrameNumbersHaveTwoDigits) {
    const std::string base = Base();
    // Thirteen frames cross the step from 09 to 10, where the padding zero disappears.
    WritePngFrames(base, 13);
    auto sprite = Load(base);
    ASSERT_EQ(sprite->m_FrameCount, 13);
    EXPECT_EQ(sprite->m_Frames[0]->GetFileName(), base + "00.png");
    EXPECT_EQ(sprite->m_Frames[9]->GetFileName(), base + "09.png");
    EXPECT_EQ(sprite->m_Frames[10]->GetFileName(), base + "10.png");
    EXPECT_EQ(sprite->m_Frames[12]->GetFileName(), base + "12.png");
}

TEST_F(SpriteTest, JpegFramesGiveTheirPictureSize) {
    const std::string base = Base();
    WriteSmallJpeg(base + "00.jpg");
    auto sprite = Load(base, 1);
    ASSERT_EQ(sprite->m_FrameCount, 1);
    // Eight by four is the size of the JPEG written by the helper. The scale has not been changed,
    // so width and height are the picture's own.
    EXPECT_EQ(sprite->GetWidth(), 8.0f);
    EXPECT_EQ(sprite->GetHeight(), 4.0f);
}

TEST_F(SpriteTest, WindowsStyleNamesAreFound) {
    WritePngFrames(Base(), 1);
    // Only the last separator is a backslash; the folder part stays as the system writes it. Both
    // the search for frames and the loading of the texture must cope with such a mixed path.
    const std::string windowsBase = m_Dir.Path().string() + "\\Kugel";
    auto sprite = Load(windowsBase);
    ASSERT_EQ(sprite->m_FrameCount, 1);
    EXPECT_NE(sprite->m_Frames[0]->m_pTexture, nullptr);
}

TEST_F(SpriteTest, WithoutFirstFrameTheSpriteIsEmptyAndMakesNoCall) {
    const std::string base = Base();
    // The search starts at 00 and ends at the first missing number, so a lone 01 is not reached.
    WritePng(FrameName(base, 1, ".png"), 4, 4, 0xFFFFFFFF);  // 01 without 00
    LogCapture log;
    auto sprite = Load(base);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"LoadSPR: Keine Frames gefunden!"});
    EXPECT_EQ(sprite->m_FrameCount, 0);
    EXPECT_TRUE(sprite->m_Frames.empty());
    EXPECT_EQ(sprite->m_pVertexBuffer, nullptr);
    EXPECT_EQ(m_Bytes, 0);
    // Drops the calls recorded so far, so that the empty list below speaks for Render alone.
    m_Device.Clear();
    EXPECT_EQ(sprite->Render(), S_OK);
    EXPECT_TRUE(m_Device.calls.empty());
}

TEST_F(SpriteTest, SpritesOfOneNameShareTexturesAndCountBytesEachTime) {
    const std::string base = Base();
    const int32_t frameBytes = WritePngFrames(base, 2);
    auto first = Load(base);
    auto second = Load(base);
    ASSERT_EQ(first->m_FrameCount, 2);
    ASSERT_EQ(second->m_FrameCount, 2);
    // Equal pointers mean both sprites use the same cache record. The cache holds two records for
    // four frames, yet the byte counter grows by the full file lengths on each load, and each
    // sprite has a vertex buffer of its own.
    EXPECT_EQ(first->m_Frames[0], second->m_Frames[0]);
    EXPECT_EQ(first->m_Frames[1], second->m_Frames[1]);
    EXPECT_NE(first->m_Frames[0], first->m_Frames[1]);
    EXPECT_EQ(m_Cache->m_Textures.size(), 2u);
    EXPECT_EQ(m_Bytes, 2 * frameBytes);
    EXPECT_NE(first->m_pVertexBuffer, second->m_pVertexBuffer);
}

TEST_F(SpriteTest, QuadIsThePictureLessOnePixel) {
    const std::string base = Base();
    WritePng(FrameName(base, 0, ".png"), 64, 32, 0xFFFFFFFF);
    // The second frame has another size on purpose: a quad or a width taken from it would not
    // match the numbers below.
    WritePng(FrameName(base, 1, ".png"), 10, 10, 0xFFFFFFFF);
    auto sprite = Load(base);
    ASSERT_EQ(sprite->m_FrameCount, 2);

    const std::vector<uint8_t> bytes = ReadVertexBuffer(sprite->m_pVertexBuffer);
    // At the stride of 32 bytes used for drawing, 768 bytes hold 24 vertices. The quad uses the
    // first four.
    ASSERT_EQ(bytes.size(), 768u);
    const SpriteVertex* v = reinterpret_cast<const SpriteVertex*>(bytes.data());
    // Columns are x, y, z, u, v. For 64 x 32 the far corner is (63, 31), while the texture
    // coordinates still run from 0 to 1. The order is bottom left, top left, bottom right, top
    // right, as a triangle strip needs it; v is 1 at the larger y.
    const float expected[4][5] = {{0, 31, 1, 0, 1}, {0, 0, 1, 0, 0}, {63, 31, 1, 1, 1}, {63, 0, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
        EXPECT_EQ(v[i].z, expected[i][2]);
        EXPECT_EQ(v[i].u, expected[i][3]);
        EXPECT_EQ(v[i].v, expected[i][4]);
    }
    EXPECT_EQ(sprite->m_VertexCount, 4);
    EXPECT_EQ(sprite->m_PrimitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(sprite->m_PrimitiveCount, 2u);
    EXPECT_TRUE(m_Device.Called("CreateVertexBuffer 768 0x0 0x112 1"));

    // The size is always the first frame's, at the current scale.
    sprite->m_CurrentFrame = 1;
    // 64 x 2 gives 128 and 32 x 3 gives 96. Sizes from the current 10 x 10 frame would be 20 and
    // 30.
    sprite->SetScale(2.0f, 3.0f, 1.0f);
    EXPECT_EQ(sprite->GetWidth(), 128.0f);
    EXPECT_EQ(sprite->GetHeight(), 96.0f);
}

TEST_F(SpriteTest, DrawSetsCameraStatesAndTheCurrentFrame) {
    const std::string base = Base();
    WritePngFrames(base, 2);
    auto sprite = Load(base);
    sprite->m_CurrentFrame = 1;
    m_Device.Clear();
    EXPECT_EQ(sprite->Draw(), S_OK);
    // The whole list is compared, so an added, missing or reordered call fails. In Direct3D's
    // numbering, transforms 3, 2 and 256 are projection, view and world, state 7 switches the
    // depth test and state 22 set to 1 turns culling off. The draw is a strip of two triangles.
    const std::vector<std::string> expected = {
        "SetTransform 3",
        "SetTransform 2",
        "SetFVF 0x112",
        "SetTransform 256",
        "SetRenderState 7 0",
        "SetRenderState 22 1",
        "SetStreamSource 0 buffer 0 32",
        "SetTexture 0 texture",
        "DrawPrimitive 5 0 2",
    };
    EXPECT_EQ(m_Device.calls, expected);
}

// The sprite's own camera is the 1024 x 768 screen: the view of SetViewSize
// and the orthographic projection with planes 0.1 and 1000.
TEST_F(SpriteTest, ConstructorBuildsTheScreenCamera) {
    const std::string base = Base();
    WritePngFrames(base, 1);
    auto sprite = Load(base);
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, 1024.0f, 768.0f, 0.1f, 1000.0f);
    EXPECT_TRUE(sprite->m_matProjection == projection);
    // The view moves the screen's centre to the origin and turns y over: (0, 0) becomes (-512,
    // 384), the top left corner. A quad at z = 1 lands at 1.2, between the two planes.
    EXPECT_TRUE(sprite->m_matView == D3DXMATRIX(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, -512, 384, 0.2f, 1));
}

// Loading again starts the sprite afresh: frame count, current frame and
// animation counter.
TEST_F(SpriteTest, LoadingAgainStartsFromTheFirstFrame) {
    const std::string first = Base("Erste");
    const std::string second = Base("Zweite");
    WritePngFrames(first, 2);
    WritePngFrames(second, 3);
    auto sprite = Load(first);
    // These values differ from what a fresh load gives, so each check below fails if LoadSprite
    // leaves its field untouched.
    sprite->m_CurrentFrame = 1;
    sprite->m_AnimationCounter = 7;
    sprite->m_PrimitiveCount = 9;
    sprite->LoadSprite(second, &m_Bytes, 0);
    EXPECT_EQ(sprite->m_FrameCount, 3);
    EXPECT_EQ(sprite->m_Frames.size(), 3u);
    EXPECT_EQ(sprite->m_CurrentFrame, 0);
    EXPECT_EQ(sprite->m_AnimationCounter, 0);
    EXPECT_EQ(sprite->m_PrimitiveCount, 2u);
    // One vertex buffer (the first one released) and the cache's five textures.
    EXPECT_EQ(m_Device.liveResources, 6);
}

TEST_F(SpriteTest, HiddenOrFrameOutOfRangeMakesNoCall) {
    const std::string base = Base();
    WritePngFrames(base, 2);
    auto sprite = Load(base);
    // Each pass has one reason not to draw: frame 0 is valid but hidden, 2 is one past the last of
    // two frames, and -1 lies below the first.
    for (int frame : {0, 2, -1}) {
        SCOPED_TRACE(frame);
        sprite->m_Visible = frame != 0;
        sprite->m_CurrentFrame = frame;
        m_Device.Clear();
        EXPECT_EQ(sprite->Render(), S_OK);
        EXPECT_TRUE(m_Device.calls.empty());
    }
}

TEST_F(SpriteTest, RenderFailuresAreLoggedAndReturned) {
    struct FailureCase {
        const char* method;
        HRESULT result;
        const char* logLine;
    };
    const FailureCase cases[] = {
        {"SetStreamSource", D3DERR_INVALIDCALL, "cObject::Render-SetStreamSource INVALIDCALL"},
        {"SetTexture", D3DERR_DEVICELOST, "*FEHLER: cObject::Render-SetTexture DEVICELOST"},
        {"DrawPrimitive", D3DERR_DRIVERINTERNALERROR, "*FEHLER: cObject2D::Render-DrawPrimitive DRIVERINTERNALERROR"},
    };
    const std::string base = Base();
    WritePngFrames(base, 1);
    auto sprite = Load(base);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.method);
        LogCapture log;
        // Assigning the whole map removes the previous row's failure, so just one method fails per
        // pass. The same sprite is used throughout, which also shows that a failed Render does not
        // stop the next one from reaching its later calls.
        m_Device.failures = {{c.method, c.result}};
        EXPECT_EQ(sprite->Render(), c.result);
        EXPECT_EQ(sprite->m_Result, c.result);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.logLine});
    }
}

TEST_F(SpriteTest, FailedVertexBufferIsLogged) {
    const std::string base = Base();
    WritePngFrames(base, 1);
    LogCapture log;
    // Must be set before Load, since the constructor already creates the buffer. The frame is
    // still loaded and counted; only the buffer stays null, and Render then returns S_OK without
    // touching the device.
    m_Device.failures["CreateVertexBuffer"] = D3DERR_OUTOFVIDEOMEMORY;
    auto sprite = Load(base);
    const std::vector<std::string> expected = {"*Frame geladen: Datei " + base + "00.png",
                                               "*FEHLER: cObject::LoadSprite-CreateVertexBuffer OUTOFVIDEOMEMORY"};
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_EQ(sprite->m_pVertexBuffer, nullptr);
    EXPECT_EQ(sprite->m_FrameCount, 1);
    m_Device.Clear();
    EXPECT_EQ(sprite->Render(), S_OK);
    EXPECT_TRUE(m_Device.calls.empty());
}

TEST_F(SpriteTest, UnreadablePictureGivesAnEmptyRecordTriedAgainNextTime) {
    const std::string base = Base();
    const std::string fileName = base + "00.png";
    // Forty equal bytes are no picture, but the file exists. It therefore counts as a frame and
    // its 40 bytes are added, although no texture comes of it.
    WriteBytes(fileName, std::vector<uint8_t>(40, 0x5A));
    LogCapture log;
    auto sprite = Load(base);
    ASSERT_EQ(sprite->m_FrameCount, 1);
    const cTexture* record = sprite->m_Frames[0];
    EXPECT_EQ(record->m_pTexture, nullptr);
    EXPECT_EQ(record->m_FileName, "");
    EXPECT_EQ(record->m_Width, 0u);
    EXPECT_EQ(m_Bytes, 40);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "*Frame geladen: Datei " + fileName);
    // Only this part of the line is checked; the full line is printed if it is missing.
    EXPECT_NE(lines[1].find("D3DXCreateTextureFromFile "), std::string::npos) << lines[1];

    // Drawn untextured; a later request loads again into a new record.
    m_Device.Clear();
    sprite->Render();
    EXPECT_TRUE(m_Device.Called("SetTexture 0 null"));
    EXPECT_TRUE(m_Device.Called("DrawPrimitive 5 0 2"));
    EXPECT_NE(m_Cache->GetTexture(fileName), record);
    // The failed record stays in the cache beside the new one, so the pointer held by the sprite
    // is not replaced.
    EXPECT_EQ(m_Cache->m_Textures.size(), 2u);
}

TEST_F(SpriteTest, CacheKeysAreExactNamesAndTheCacheOwnsTheTextures) {
    const std::string fileName = m_Dir.File("Punkt00.png");
    WritePng(fileName, 3, 3, 0xFFFFFFFF);
    cTexture* first = m_Cache->GetTexture(fileName);
    EXPECT_EQ(m_Cache->GetTexture(fileName), first);
    EXPECT_EQ(first->m_Width, 3u);
    EXPECT_EQ(first->m_pDevice, &m_Device);
    // Differs only in letter case. Whether or not the file system finds a file under this
    // spelling, the cache must answer with another record.
    EXPECT_NE(m_Cache->GetTexture(m_Dir.File("PUNKT00.png")), first);
    EXPECT_EQ(m_Cache->m_Textures.front(), first);

    {
        // The inner block destroys the sprite and its vertex buffer first, so the resources still
        // alive afterwards belong to the cache.
        auto sprite = Load(m_Dir.File("Punkt"));
        EXPECT_EQ(sprite->m_Frames[0], first);
    }
    EXPECT_GT(m_Device.liveResources, 0);
    delete m_Cache;
    // Keeps the fixture's destructor from deleting the cache a second time.
    m_Cache = nullptr;
    EXPECT_EQ(m_Device.liveResources, 0);
}

// Needs no fixture: a default-made sprite has neither device nor frames, so Draw must return S_OK
// without using the null device, and the width is 0 for want of a first frame.
TEST(Sprite, WithoutPictureIsAnEmptyObject) {
    cObject2D sprite;
    EXPECT_EQ(sprite.m_pDevice, nullptr);
    EXPECT_TRUE(sprite.m_Frames.empty());
    EXPECT_EQ(sprite.Draw(), S_OK);
    EXPECT_EQ(sprite.GetWidth(), 0.0f);
}

}  // namespace
