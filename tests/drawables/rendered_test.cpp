// Pictures drawn by the software device: a sprite lands at its position the
// right way up, a translucent line blends its colour over the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "core/globals.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "drawables/texture_cache.h"
#include "platform/d3dx9.h"
#include "tests/drawables/drawables_support.h"
#include "tests/support/device/test_device.h"

namespace {

// Draws one object at a time on a software device and checks single pixels of the result. Each
// picture goes through DrawOne, which clears, draws and reads the target back, and the pixels are
// compared channel by channel afterwards. Sprites take their textures from the global cache, so a
// cache for the same device is put in its place before a sprite is made and the earlier one is
// restored later. Lines are given their projection and view by the test, while a sprite brings its
// own.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Whether two colours agree channel by channel within the tolerance (alpha ignored).
bool Near(uint32_t actual, uint32_t expected, int tolerance) {
    // The shifts pick blue, green and red; the alpha byte at 24 is never looked at.
    for (int shift : {0, 8, 16}) {
        // Converted to int so that the difference below can be negative; unsigned values would
        // wrap around.
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return false;
        }
    }
    return true;
}

// A macro, so a failure is reported at the line of the test that names the pixel. The coordinates
// are printed before std::hex takes effect and stay decimal.
#define EXPECT_PIXEL(device, x, y, color, tolerance)          \
    EXPECT_TRUE(Near((device).Pixel(x, y), color, tolerance)) \
        << "pixel (" << (x) << ", " << (y) << ") is 0x" << std::hex << (device).Pixel(x, y) << ", not 0x" << (color)

// Clears colour and depth, so nothing from an earlier picture shows through when a test draws
// twice. The read back comes after EndScene, when the drawing calls are complete.
void DrawOne(TestDevice* device, cObject* object, uint32_t background) {
    IDirect3DDevice9* d = device->Get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
    d->BeginScene();
    object->Draw();
    d->EndScene();
    device->ReadBack();
}

TEST(Rendered, SpritePictureAppearsAtItsPositionTopRowFirst) {
    TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    TempDir dir;
    // 16 x 8: the top four rows red, the bottom four blue.
    std::vector<uint32_t> pixels(16 * 8, kRed);
    // Rows are stored from the top, so element 16 * 4 is the first pixel of row 4.
    std::fill(pixels.begin() + 16 * 4, pixels.end(), kBlue);
    WritePng(dir.File("Bild00.png"), 16, 8, pixels);

    cTextureCache cache(device.Get());
    cTextureCache* saved = g_textureCache;
    // Must happen before the sprite is made, because its constructor fetches the frame textures
    // through this pointer.
    g_textureCache = &cache;
    std::atomic<int32_t> bytes{0};
    {
        cObject2D sprite(dir.File("Bild"), device.Get(), &bytes, 0);
        sprite.SetPosition(100.0f, 50.0f, 0.0f);
        DrawOne(&device, &sprite, kBlack);
    }
    g_textureCache = saved;

    // The quad is one pixel smaller than the picture, 15 x 7, and covers x 100 to 115 and y 50 to
    // 57. Rows 51 and 56 keep clear of the middle, where red and blue meet and filtering could mix
    // them.
    EXPECT_PIXEL(device, 107, 51, kRed, 8);
    EXPECT_PIXEL(device, 102, 51, kRed, 8);
    EXPECT_PIXEL(device, 107, 56, kBlue, 8);
    EXPECT_PIXEL(device, 112, 56, kBlue, 8);
    // One point beyond each edge. The background must be untouched, so no tolerance is given.
    for (auto [x, y] : {std::pair{97, 53}, {118, 53}, {107, 47}, {107, 60}}) {
        EXPECT_PIXEL(device, x, y, kBlack, 0);
    }
}

TEST(Rendered, TranslucentLineBlendsItsColour) {
    TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    // The alpha 0x80 is 128 of 255, about one half. Red stays 255, and green and blue become 255 *
    // (1 - 128 / 255) = 127, or 0x7F.
    cLine line(device.Get(), 10.0f, 100.0f, 100.0f, 300.0f, 100.0f, 0x80FF0000);
    D3DXMatrixOrthoLH(&line.m_matProjection, 1024.0f, 768.0f, 0.1f, 1000.0f);
    line.SetViewSize(1024, 768);
    DrawOne(&device, &line, kWhite);

    // Half-transparent red over white.
    EXPECT_PIXEL(device, 200, 100, 0xFFFF7F7F, 3);
    // With a width of 10 the line covers y 95 to 105, so rows 97 and 103 test both sides of its
    // axis.
    EXPECT_PIXEL(device, 110, 97, 0xFFFF7F7F, 3);
    EXPECT_PIXEL(device, 290, 103, 0xFFFF7F7F, 3);
    for (auto [x, y] : {std::pair{200, 110}, {200, 90}, {90, 100}, {310, 100}}) {
        EXPECT_PIXEL(device, x, y, kWhite, 0);
    }
}

// A line is drawn with its world matrix: the spring lines are turned and
// moved through it. Moved by (0, 100) and turned a quarter about its start,
// the horizontal line from (100, 100) to (300, 100) runs down from (100, 200).
TEST(Rendered, LineIsDrawnThroughItsWorldMatrix) {
    TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    cLine line(device.Get(), 10.0f, 100.0f, 100.0f, 300.0f, 100.0f, kRed);
    D3DXMatrixOrthoLH(&line.m_matProjection, 1024.0f, 768.0f, 0.1f, 1000.0f);
    line.SetViewSize(1024, 768);
    // The negated start point, so the turn leaves (100, 100) in place.
    line.m_RotationCenter = D3DXVECTOR3(-100.0f, -100.0f, 0.0f);
    line.m_Rotation = D3DXVECTOR3(std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f);
    // Comes after the two fields because it rebuilds the world matrix from them. The far end goes
    // from (300, 100) to (100, 300) by the turn and to (100, 400) by the move.
    line.SetPosition(0.0f, 100.0f, 0.0f);
    DrawOne(&device, &line, kWhite);
    for (auto [x, y] : {std::pair{100, 210}, {100, 300}, {98, 390}}) {
        EXPECT_PIXEL(device, x, y, kRed, 0);
    }
    // The first point lies on the line as it was built and the second on the line moved but not
    // turned. The third is 10 from the new axis, beyond the half width of 5.
    for (auto [x, y] : {std::pair{200, 100}, {200, 200}, {110, 300}}) {
        EXPECT_PIXEL(device, x, y, kWhite, 0);
    }
}

// What a recording device cannot see: which frame's texture is bound, and
// that the texture keeps the picture's alpha.
class RenderedSprite : public testing::Test {
protected:
    // The old pointer is saved by the initialisers, before the body replaces it.
    RenderedSprite() : m_Cache(m_Device.Get()), m_Saved(g_textureCache) { g_textureCache = &m_Cache; }
    ~RenderedSprite() override { g_textureCache = m_Saved; }

    // Declared before the cache because members are built in this order and destroyed in reverse:
    // the cache needs the device when it is made and must be gone before the device is.
    TestDevice m_Device;
    TempDir m_Dir;
    cTextureCache m_Cache;
    cTextureCache* m_Saved;
    std::atomic<int32_t> m_Bytes{0};
};

TEST_F(RenderedSprite, ShowsTheCurrentFramesPicture) {
    ASSERT_NE(m_Device.Get(), nullptr);
    WritePng(m_Dir.File("Bild00.png"), 16, 8, kRed);
    WritePng(m_Dir.File("Bild01.png"), 16, 8, kBlue);
    cObject2D sprite(m_Dir.File("Bild"), m_Device.Get(), &m_Bytes, 0);
    sprite.SetPosition(100.0f, 50.0f, 0.0f);
    // Frame 1 is drawn first, since a sprite starts at frame 0 and a draw that ignored the field
    // would otherwise pass. Going back to 0 shows that the texture is bound anew for each draw.
    sprite.m_CurrentFrame = 1;
    DrawOne(&m_Device, &sprite, kBlack);
    EXPECT_PIXEL(m_Device, 107, 53, kBlue, 8);
    sprite.m_CurrentFrame = 0;
    DrawOne(&m_Device, &sprite, kBlack);
    EXPECT_PIXEL(m_Device, 107, 53, kRed, 8);
}

TEST_F(RenderedSprite, PictureAlphaBlendsOverTheBackground) {
    ASSERT_NE(m_Device.Get(), nullptr);
    // The picture carries the same half alpha as the translucent line, so the same blended colour
    // is expected.
    WritePng(m_Dir.File("Glas00.png"), 16, 8, 0x80FF0000u);
    cObject2D sprite(m_Dir.File("Glas"), m_Device.Get(), &m_Bytes, 0);
    sprite.SetPosition(100.0f, 50.0f, 0.0f);
    DrawOne(&m_Device, &sprite, kWhite);
    EXPECT_PIXEL(m_Device, 107, 53, 0xFFFF7F7F, 3);
}

// A picture whose sides are no powers of two is stretched into its texture
// with a linear filter.
// Textures load without a colour key: opaque black texels stay opaque black
// in the texture and on the screen, where a key of black would let the
// background through.
TEST_F(RenderedSprite, OpaqueBlackTexelsStayOpaque) {
    ASSERT_NE(m_Device.Get(), nullptr);
    // 16 x 16: the left half opaque black, the right half white.
    std::vector<uint32_t> pixels(16 * 16, kWhite);
    for (int y = 0; y < 16; ++y) {
        std::fill_n(pixels.begin() + y * 16, 8, kBlack);
    }
    WritePng(m_Dir.File("Schwarz00.png"), 16, 16, pixels);
    cObject2D sprite(m_Dir.File("Schwarz"), m_Device.Get(), &m_Bytes, 0);
    ASSERT_EQ(sprite.m_Frames.size(), 1u);
    IDirect3DTexture9* texture = sprite.m_Frames[0]->m_pTexture;
    ASSERT_NE(texture, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint32_t* row = static_cast<const uint32_t*>(locked.pBits) + 8 * locked.Pitch / 4;
    const uint32_t black = row[2];
    const uint32_t white = row[13];
    texture->UnlockRect(0);
    EXPECT_EQ(black, kBlack);
    EXPECT_EQ(white, kWhite);

    sprite.SetPosition(100.0f, 50.0f, 0.0f);
    DrawOne(&m_Device, &sprite, kRed);
    EXPECT_PIXEL(m_Device, 102, 58, kBlack, 8);
    EXPECT_PIXEL(m_Device, 112, 58, kWhite, 8);
}

// A picture whose sides are no powers of two is stretched into its texture
// with a linear filter.
TEST_F(RenderedSprite, TexturesAreStretchedWithALinearFilter) {
    ASSERT_NE(m_Device.Get(), nullptr);
    const std::string file = m_Dir.File("Streifen00.png");
    WritePng(file, 3, 1, std::vector<uint32_t>{kRed, 0xFF00FF00, kBlue});
    cObject2D sprite(m_Dir.File("Streifen"), m_Device.Get(), &m_Bytes, 0);
    ASSERT_EQ(sprite.m_Frames.size(), 1u);
    // Reads the top level of a texture as one list of pixels. A null texture or a failed call
    // gives an empty list.
    auto texels = [](IDirect3DTexture9* texture) {
        std::vector<uint32_t> out;
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        if (!texture || texture->GetLevelDesc(0, &desc) != D3D_OK ||
            texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
            return out;
        }
        for (UINT y = 0; y < desc.Height; ++y) {
            // Pitch is the distance between rows in bytes and may exceed the width times four, so
            // each row start is computed from a byte pointer.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                    static_cast<size_t>(y) * locked.Pitch);
            out.insert(out.end(), row, row + desc.Width);
        }
        texture->UnlockRect(0);
        return out;
    };
    // Loads the same file directly with a chosen filter, as a reference for the sprite's texture.
    // If loading fails the pointer stays null and the list is empty.
    auto made = [&](DWORD filter) {
        IDirect3DTexture9* texture = nullptr;
        D3DXCreateTextureFromFileExA(m_Device.Get(), file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                     D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                     &texture);
        std::vector<uint32_t> result = texels(texture);
        if (texture) {
            texture->Release();
        }
        return result;
    };
    const std::vector<uint32_t> linear = made(D3DX_FILTER_LINEAR);
    // Without this difference the last comparison would prove nothing about the filter. It also
    // stops the test when both loads fail, as two empty lists are equal.
    ASSERT_NE(linear, made(D3DX_FILTER_POINT));  // the two filters give different texels here
    EXPECT_EQ(texels(sprite.m_Frames[0]->m_pTexture), linear);
}

}  // namespace
