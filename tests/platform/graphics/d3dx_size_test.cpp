// D3DX texture sizes, filters and mip levels: D3DX_DEFAULT sides round up to
// powers of two with the picture filtered into them, D3DX_DEFAULT_NONPOW2
// keeps the file's size, the image information always gives the file's size,
// D3DX_DEFAULT levels make the full chain, and drawing samples level 0.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/graphics/test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace graphics_test;

// Reads a whole file as raw bytes. Binary mode keeps the bytes untranslated, and a file that
// cannot be opened gives an empty vector rather than an error.
std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A grey ramp whose every channel (alpha too) has the same value.
std::vector<uint32_t> GreyTexels(const std::vector<uint32_t>& values) {
    // Each value must lie in 0 to 255, because a larger one would spill into the next channel. For
    // example 99 (0x63) becomes 0x63636363.
    std::vector<uint32_t> texels;
    for (uint32_t v : values) {
        texels.push_back(v << 24 | v << 16 | v << 8 | v);
    }
    return texels;
}

// The texels of one level, row by row, and its size.
struct Level {
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> texels;
    // There is no bounds check, so callers keep x and y inside the level. The cast makes the index
    // arithmetic run in size_t.
    uint32_t At(UINT x, UINT y) const { return texels[size_t(y) * width + x]; }
};

// Copies one level into tightly packed rows, so the texels stay usable after the unlock and can be
// compared with plain vectors. If the lock gives no memory, the result has its size but no texels.
Level ReadLevel(IDirect3DTexture9* texture, UINT index) {
    Level level;
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(D3D_OK, texture->GetLevelDesc(index, &desc));
    level.width = desc.Width;
    level.height = desc.Height;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(D3D_OK, texture->LockRect(index, &locked, nullptr, D3DLOCK_READONLY));
    if (!locked.pBits) {
        return level;
    }
    for (UINT y = 0; y < level.height; ++y) {
        // Pitch counts bytes, so the row address is worked out on a byte pointer and only then
        // turned into a texel pointer.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
        level.texels.insert(level.texels.end(), row, row + level.width);
    }
    texture->UnlockRect(index);
    return level;
}

// Every test gets a fresh folder holding the three pictures and a fresh device. The device is
// declared after the folder, so it is destroyed first.
class TextureSizes : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint32_t> fixture;
        // Red climbs in steps of 17 to 238, green falls from 255 to 129 and blue counts 0 to 14,
        // so all channels stay within a byte and no two texels match. Texel 1 is 0xFF11F601.
        for (uint32_t i = 0; i < 15; ++i) {
            fixture.push_back(0xFF000000u | (i * 17) << 16 | (255 - i * 9) << 8 | i);
        }
        Save("five_by_three.png", fixture, 5, 3);
        // The ramps are one texel thick, and 1 is already a power of two. Rounding up therefore
        // stretches only the side of 3, to 4.
        Save("ramp_row.png", GreyTexels(kRamp), 3, 1);
        Save("ramp_column.png", GreyTexels(kRamp), 1, 3);
    }

    // A failed assertion here leaves only this helper, so SetUp goes on to its next picture.
    // GoogleTest then skips the test body because SetUp had a fatal failure.
    void Save(const std::string& name, const std::vector<uint32_t>& texels, int width, int height) {
        std::string error;
        ASSERT_TRUE(platform::SavePixelsPNG(texels.data(), width, height, dir.File(name), &error)) << error;
    }

    // The filter given here is the one for fitting the picture to the texture; the filter for the
    // mip levels is fixed at linear. A failed load is recorded and normally shows as null, which
    // callers must check before use. The caller owns the returned reference and must release it.
    IDirect3DTexture9* Load(const std::string& name, UINT width, UINT height, UINT levels, DWORD filter,
                            D3DXIMAGE_INFO* info = nullptr) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(test.device, dir.File(name).c_str(), width, height, levels, 0,
                                                       D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter, D3DX_FILTER_LINEAR, 0,
                                                       info, nullptr, &texture));
        return texture;
    }

    const std::vector<uint32_t> kRamp = {0, 99, 211};
    TempDir dir;
    TestDevice test;
};

struct SizeCase {
    const char* name;
    UINT width, height;
    UINT expectedWidth, expectedHeight;
};

TEST_F(TextureSizes, RequestedSidesGiveTheseTextureSizes) {
    // The file is 5 x 3, so rounding up gives 8 x 4. The two sides are treated separately, as the
    // mixed case shows with 5 x 4, and explicit sides are taken as they are even when one grows
    // and the other shrinks.
    const SizeCase cases[] = {
        {"default", D3DX_DEFAULT, D3DX_DEFAULT, 8, 4},
        {"zero", 0, 0, 8, 4},
        {"nonpow2", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 5, 3},
        {"from file", D3DX_FROM_FILE, D3DX_FROM_FILE, 5, 3},
        {"explicit", 16, 2, 16, 2},
        {"mixed", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT, 5, 4},
    };
    for (const SizeCase& c : cases) {
        // Cleared for each case, so values left by an earlier load cannot satisfy the checks
        // below.
        D3DXIMAGE_INFO info{};
        IDirect3DTexture9* texture = Load("five_by_three.png", c.width, c.height, 1, D3DX_FILTER_LINEAR, &info);
        ASSERT_NE(nullptr, texture) << c.name;
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
        EXPECT_EQ(c.expectedWidth, desc.Width) << c.name;
        EXPECT_EQ(c.expectedHeight, desc.Height) << c.name;
        // The information given back is the file's, whatever size the texture got.
        EXPECT_EQ(5u, info.Width) << c.name;
        EXPECT_EQ(3u, info.Height) << c.name;
        texture->Release();
    }
    // The same facts must come from reading the image information alone, with no texture made.
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(dir.File("five_by_three.png").c_str(), &info));
    EXPECT_EQ(5u, info.Width);
    EXPECT_EQ(3u, info.Height);
    EXPECT_EQ(1u, info.MipLevels);
}

// This entry point takes no size or level arguments, so it shows what the defaults are: 5 x 3
// becomes 8 x 4, with the levels 8x4, 4x2, 2x1 and 1x1.
TEST_F(TextureSizes, PicturesInMemoryRoundUpAndGetTheFullChain) {
    const std::vector<char> bytes = ReadBytes(dir.File("five_by_three.png"));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemory(test.device, bytes.data(), UINT(bytes.size()), &texture));
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
    EXPECT_EQ(8u, desc.Width);
    EXPECT_EQ(4u, desc.Height);
    EXPECT_EQ(4u, texture->GetLevelCount());
    texture->Release();
}

// The expected values are compared with all texels of level 0, so the list must be as long as the
// stretched side and the other side must be 1.
struct FilterCase {
    const char* name;
    const char* file;
    UINT width, height;
    DWORD filter;
    std::vector<uint32_t> expected;  // grey values along the stretched side
};

// Worked through for the ramp 0, 99, 211: texel 1 maps to 0.625, giving 0.625 * 99 = 61.875, and
// texel 2 maps to 1.375, giving 99 + 0.375 * 112 = 141. Texels 0 and 3 map to -0.125 and 2.125 and
// are clamped to the end values.
TEST_F(TextureSizes, StretchedPicturesAreFilteredAsAsked) {
    // Linear: texel centres map onto the picture's, (x + 0.5) * 3 / 4 - 0.5,
    // clamped at the ends; each channel rounds to nearest (61.875 gives 62).
    const FilterCase cases[] = {
        {"linear row", "ramp_row.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_LINEAR, {0, 62, 141, 211}},
        {"linear column", "ramp_column.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_LINEAR, {0, 62, 141, 211}},
        {"default filter", "ramp_row.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, {0, 62, 141, 211}},
        {"triangle", "ramp_row.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE, {0, 62, 141, 211}},
        {"point", "ramp_row.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_POINT, {0, 0, 99, 211}},
        {"none", "ramp_row.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_NONE, {0, 99, 211, 0}},
        {"same size", "ramp_row.png", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_FILTER_LINEAR, {0, 99, 211}},
    };
    // The point case expects source texel x * 3 / 4 rounded down, so 0, 0, 1, 2. With no filter
    // the three texels are copied unstretched and the fourth stays 0 in all channels, alpha
    // included.
    for (const FilterCase& c : cases) {
        IDirect3DTexture9* texture = Load(c.file, c.width, c.height, 1, c.filter);
        ASSERT_NE(nullptr, texture) << c.name;
        const Level level = ReadLevel(texture, 0);
        EXPECT_EQ(GreyTexels(c.expected), level.texels) << c.name;
        texture->Release();
    }
}

struct LevelCase {
    const char* name;
    UINT requested;
    DWORD expected;
};

TEST_F(TextureSizes, MipLevelsAsAskedAndEachHalvesTheOneAbove) {
    // A full chain from 8 x 4 has four levels. Asking for 9 is cut down to that instead of
    // failing, and the file itself brings only one level.
    const LevelCase cases[] = {
        {"default", D3DX_DEFAULT, 4},  {"zero", 0, 4}, {"two", 2, 2}, {"one", 1, 1}, {"from file", D3DX_FROM_FILE, 1},
        {"more than the chain", 9, 4},
    };
    for (const LevelCase& c : cases) {
        IDirect3DTexture9* texture =
            Load("five_by_three.png", D3DX_DEFAULT, D3DX_DEFAULT, c.requested, D3DX_FILTER_LINEAR);
        ASSERT_NE(nullptr, texture) << c.name;
        EXPECT_EQ(c.expected, texture->GetLevelCount()) << c.name;
        texture->Release();
    }

    IDirect3DTexture9* texture =
        Load("five_by_three.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_LINEAR);
    ASSERT_NE(nullptr, texture);
    const UINT sizes[4][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    // Each level is checked against the one actually stored above it, so the stretching of level 0
    // plays no part in the comparison.
    Level above = ReadLevel(texture, 0);
    for (UINT i = 1; i < 4; ++i) {
        const Level level = ReadLevel(texture, i);
        // These stop the test, because the loops below index the level above by doubling these
        // sizes and At does not check its bounds.
        ASSERT_EQ(sizes[i][0], level.width) << "level " << i;
        ASSERT_EQ(sizes[i][1], level.height) << "level " << i;
        for (UINT y = 0; y < level.height; ++y) {
            for (UINT x = 0; x < level.width; ++x) {
                // The second texel of each pair is clamped to the last one. Going from 2 x 1 to 1
                // x 1, y1 becomes 0, so the single row counts twice and the average is still over
                // four samples.
                const UINT x1 = std::min(2 * x + 1, above.width - 1);
                const UINT y1 = std::min(2 * y + 1, above.height - 1);
                // Channels are added one at a time, since a sum of four can reach 1020 and would
                // carry into its neighbour in a packed texel.
                for (int shift = 0; shift < 32; shift += 8) {
                    const uint32_t sum = ((above.At(2 * x, 2 * y) >> shift) & 0xFF) +
                                         ((above.At(x1, 2 * y) >> shift) & 0xFF) +
                                         ((above.At(2 * x, y1) >> shift) & 0xFF) + ((above.At(x1, y1) >> shift) & 0xFF);
                    // Adding 2 before the division rounds to nearest with halves going up: a sum
                    // of 6 gives 2 and a sum of 5 gives 1.
                    EXPECT_EQ((sum + 2) / 4, (level.At(x, y) >> shift) & 0xFF)
                        << "level " << i << " texel " << x << ", " << y << " channel at bit " << shift;
                }
            }
        }
        above = level;
    }
    texture->Release();
}

TEST(TextureLevels, DeviceMakesTheChainItIsAskedFor) {
    TestDevice test;
    IDirect3DTexture9* texture = nullptr;
    // Zero levels asks for the whole chain down to 1 x 1.
    ASSERT_EQ(D3D_OK, test.device->CreateTexture(16, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    ASSERT_EQ(5u, texture->GetLevelCount());  // 16x4, 8x2, 4x1, 2x1, 1x1
    const UINT widths[5] = {16, 8, 4, 2, 1};
    const UINT heights[5] = {4, 2, 1, 1, 1};
    for (UINT i = 0; i < 5; ++i) {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(D3D_OK, texture->GetLevelDesc(i, &desc));
        EXPECT_EQ(widths[i], desc.Width);
        EXPECT_EQ(heights[i], desc.Height);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, texture->LockRect(i, &locked, nullptr, 0));
        // Rows carry no padding at any level, even the one-texel ones. Other tests rely on this
        // when they treat a level as one run of texels.
        EXPECT_EQ(INT(widths[i] * 4), locked.Pitch);
        EXPECT_EQ(D3D_OK, texture->UnlockRect(i));
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    // Valid indices are 0 to 4, so 5 is the first one past the end, and all three calls must
    // refuse it.
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->GetLevelDesc(5, &desc));
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(5, &locked, nullptr, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->UnlockRect(5));
    texture->Release();

    // Six levels is one more than 16 x 4 can have. Unlike the file loader, which shortens a
    // request that is too long, CreateTexture refuses it and leaves the pointer null.
    IDirect3DTexture9* tooMany = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              test.device->CreateTexture(16, 4, 6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tooMany, nullptr));
    EXPECT_EQ(nullptr, tooMany);
}

TEST(TextureLevels, MinifiedDrawingSamplesLevelZero) {
    TestDevice test;
    SetProgramStates(test.device);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, test.device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    // An 8 x 8 chain has exactly four levels, so each gets its own colour and the drawn colour
    // tells which level was sampled.
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (UINT i = 0; i < texture->GetLevelCount(); ++i) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(i, &desc);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, texture->LockRect(i, &locked, nullptr, 0));
        for (UINT t = 0; t < desc.Width * desc.Height; ++t) {
            static_cast<uint32_t*>(locked.pBits)[t] = colours[i];
        }
        texture->UnlockRect(i);
    }
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    test.device->SetTexture(0, texture);
    // The 8 x 8 texture onto 2 x 2 pixels: a quarter of level 0's size.
    const std::vector<ScreenVertex> quad = {{9.5f, 9.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                            {11.5f, 9.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                            {9.5f, 11.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                            {11.5f, 11.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    ASSERT_EQ(D3D_OK, Draw(test.device, quad, kScreenFvf, D3DPT_TRIANGLESTRIP, 2));
    test.device->SetTexture(0, nullptr);
    texture->Release();
    const std::vector<uint32_t> pixels = test.Pixels();
    // Pixel centres lie on whole coordinates, so a quad from 9.5 to 11.5 covers pixels 10 and 11.
    // A sampler that chose by size would shrink 8 to 2, take level 2 and give blue instead of red.
    // Alpha is masked out of the comparison.
    for (int y = 10; y < 12; ++y) {
        for (int x = 10; x < 12; ++x) {
            EXPECT_EQ(0xFFFF0000u, pixels[size_t(y) * kWidth + x] | 0xFF000000u) << x << ", " << y;
        }
    }
}

}  // namespace
