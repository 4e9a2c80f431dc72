// The committed picture set: every sprite the scene builds finds its frames,
// the sizes the layout depends on hold, every file decodes with the graphics
// layer, no frame bleeds into its opposite edge, both fonts follow the .FNT
// layout and the byte total matches the loading screen's constant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "drawables/font.h"
#include "platform/d3d9.h"
#include "platform/d3dx9.h"
#include "tests/support/device/test_device.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGraphics = BRELK_GRAPHICS_DIR;

// Every picture the scene builds, how many frames it has and how many
// sprites the scene makes from it (each counts all its frame files).
struct SceneSprite {
    // The file name without its two-digit frame number. A digit at the end belongs to the base:
    // "infoscreen1" with frame 0 is infoscreen100.jpg.
    const char* base;
    const char* extension;
    // Both limits are inclusive. Equal limits fix the number of frames, while Vent may have from 6
    // to 99.
    int minFrames;
    int maxFrames;
    // Multiplies the bytes of the picture in the total for the loading screen; it does not change
    // which files are tested.
    int sprites;
};

// The file list, the folder check, the texel hashes and the byte total are all built from this
// table. A new picture needs a row here first, or the folder check reports its files as strangers.
constexpr SceneSprite kSceneSprites[] = {
    {"StartButton", ".png", 2, 2, 1},  {"StartButtonT", ".png", 2, 2, 1}, {"StopButton", ".png", 2, 2, 1},
    {"StopButtonT", ".png", 2, 2, 1},  {"StepButton", ".png", 2, 2, 1},   {"StepButtonE", ".png", 2, 2, 1},
    {"StepButtonT", ".png", 2, 2, 1},  {"EndButton", ".png", 2, 2, 1},    {"InfoButton", ".png", 2, 2, 1},
    {"LeftButton", ".png", 2, 2, 1},   {"RightButton", ".png", 2, 2, 1},  {"ResetButton", ".png", 2, 2, 1},
    {"ResetButtonT", ".png", 2, 2, 1}, {"SlideButton", ".png", 3, 3, 2},  {"InvSlideButton", ".png", 3, 3, 1},
    {"RadioButton", ".png", 2, 2, 7},  {"CheckButton", ".png", 2, 2, 2},  {"titel", ".png", 1, 1, 1},
    {"titelE", ".png", 1, 1, 1},       {"titelT", ".png", 1, 1, 1},       {"infoscreen1", ".jpg", 1, 1, 1},
    {"infoscreen1E", ".jpg", 1, 1, 1}, {"infoscreen1T", ".jpg", 1, 1, 1}, {"Point", ".png", 1, 1, 160},
    {"KugelTrans", ".png", 1, 1, 30},  {"Abschuss", ".png", 1, 1, 1},     {"Vent", ".png", 6, 99, 1},
    {"Kugel", ".png", 1, 1, 2},
};

// Fonts are not sprites, so they stay out of the byte total and the frame checks. This list only
// makes their names known to the folder check.
constexpr const char* kFontFiles[] = {"Arial12.FNT", "Arial14B.FNT"};
constexpr const char* kIconFile = "brelk_icon.png";

// Pads the number to two digits: "Vent" with frame 7 gives Vent07.png and with frame 12
// Vent12.png. Frame 100 would need three digits, so the callers stay below it.
std::string FrameFile(const std::string& base, int frame, const std::string& extension) {
    std::string number = std::to_string(frame);
    if (frame < 10) {
        number.insert(number.begin(), '0');
    }
    return (kGraphics / (base + number + extension)).string();
}

// The frames the sprite loader finds: 00, 01, ... up to the first missing one.
int CountFrames(const SceneSprite& sprite) {
    // The limit of 100 keeps the frame number at two digits. With files 00, 01 and 03 the result
    // is 2, and without a file 00 it is 0.
    int frames = 0;
    while (frames < 100 && fs::exists(FrameFile(sprite.base, frames, sprite.extension))) {
        ++frames;
    }
    return frames;
}

// Lists each file once, however many sprites share it. A picture whose frame 00 is missing adds
// nothing, so loops over this list pass it by in silence; the minimum frame count in the first
// test is what catches it.
std::vector<std::string> AllFrameFiles() {
    std::vector<std::string> files;
    for (const SceneSprite& sprite : kSceneSprites) {
        for (int frame = 0, n = CountFrames(sprite); frame < n; ++frame) {
            files.push_back(FrameFile(sprite.base, frame, sprite.extension));
        }
    }
    return files;
}

// Reads only the image's description and needs no device, so tests without the fixture can use it.
// The size is that of the picture in the file, which can be smaller than the texture made from it.
// On failure both outputs keep their old values.
bool ImageSize(const std::string& file, UINT* width, UINT* height) {
    D3DXIMAGE_INFO info{};
    if (D3DXGetImageInfoFromFileA(file.c_str(), &info) != D3D_OK) {
        return false;
    }
    *width = info.Width;
    *height = info.Height;
    return true;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    // Binary mode keeps the bytes as they are, without line end conversion. A file that cannot be
    // opened gives an empty vector, which ParseFont rejects at its first read.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureSet, EverySceneSpriteFindsItsFramesWithoutGaps) {
    for (const SceneSprite& sprite : kSceneSprites) {
        SCOPED_TRACE(sprite.base);
        // The count ends at the first missing number, so that number needs no second look. For two
        // frames, 00 and 01, the loop below checks 03 to 99.
        const int frames = CountFrames(sprite);
        EXPECT_GE(frames, sprite.minFrames);
        EXPECT_LE(frames, sprite.maxFrames);
        // Nothing after the first gap: the loader would never reach it.
        for (int frame = frames + 1; frame < 100; ++frame) {
            EXPECT_FALSE(fs::exists(FrameFile(sprite.base, frame, sprite.extension))) << "frame " << frame;
        }
    }
}

TEST(PictureSet, FolderHoldsOnlyTheSetTheFontsAndTheIcon) {
    // Serves as a set of file names; the stored value is not read. The loop over the folder finds
    // files that nobody knows, and the final count finds known files that are absent. Those can
    // only be a font or the icon, since the frame files were listed because they exist.
    std::map<std::string, bool> known;
    for (const std::string& file : AllFrameFiles()) {
        known[fs::path(file).filename().string()] = true;
    }
    for (const char* font : kFontFiles) {
        known[font] = true;
    }
    known[kIconFile] = true;
    int seen = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kGraphics)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(known.count(name) == 1) << name << " belongs to no sprite of the scene";
        ++seen;
    }
    EXPECT_EQ(seen, static_cast<int>(known.size()));
}

// Inclusive limits in pixels for the picture in the file, before any stretching to a texture. Each
// limit holds for all frames of the picture.
struct SizeRule {
    const char* base;
    const char* extension;
    UINT minWidth, maxWidth, minHeight, maxHeight;
};

// Exact where the layout or the physics depends on the size, bounds where
// the picture only has to fit its place.
constexpr SizeRule kSizeRules[] = {
    {"Kugel", ".png", 126, 126, 126, 126},          {"KugelTrans", ".png", 126, 126, 126, 126},
    {"Abschuss", ".png", 120, 120, 100, 100},       {"Vent", ".png", 120, 120, 100, 100},
    {"titel", ".png", 1024, 1024, 68, 68},          {"titelE", ".png", 1024, 1024, 68, 68},
    {"titelT", ".png", 1024, 1024, 68, 68},         {"infoscreen1", ".jpg", 1024, 1024, 700, 700},
    {"infoscreen1E", ".jpg", 1024, 1024, 700, 700}, {"infoscreen1T", ".jpg", 1024, 1024, 700, 700},
    {"SlideButton", ".png", 25, 25, 16, 48},        {"InvSlideButton", ".png", 20, 40, 10, 40},
    {"StartButton", ".png", 200, 240, 50, 80},      {"StartButtonT", ".png", 200, 240, 50, 80},
    {"StopButton", ".png", 200, 240, 50, 80},       {"StopButtonT", ".png", 200, 240, 50, 80},
    {"StepButton", ".png", 200, 240, 50, 80},       {"StepButtonE", ".png", 200, 240, 50, 80},
    {"StepButtonT", ".png", 200, 240, 50, 80},      {"ResetButton", ".png", 200, 240, 50, 80},
    {"ResetButtonT", ".png", 200, 240, 50, 80},     {"EndButton", ".png", 30, 44, 24, 38},
    {"InfoButton", ".png", 32, 64, 32, 60},         {"LeftButton", ".png", 80, 110, 60, 80},
    {"RightButton", ".png", 80, 110, 60, 80},       {"RadioButton", ".png", 18, 27, 18, 27},
    {"CheckButton", ".png", 20, 35, 20, 40},        {"Point", ".png", 5, 13, 5, 13},
};

TEST(PictureSet, SizesFitTheLayout) {
    for (const SizeRule& rule : kSizeRules) {
        // CountFrames looks only at the base and the extension, so the three numbers here are
        // fillers. A rule whose frame 00 is missing runs through no frames and passes; the first
        // test reports that picture.
        const SceneSprite sprite{rule.base, rule.extension, 1, 99, 1};
        for (int frame = 0, n = CountFrames(sprite); frame < n; ++frame) {
            const std::string file = FrameFile(rule.base, frame, rule.extension);
            SCOPED_TRACE(file);
            UINT width = 0;
            UINT height = 0;
            ASSERT_TRUE(ImageSize(file, &width, &height));
            EXPECT_GE(width, rule.minWidth);
            EXPECT_LE(width, rule.maxWidth);
            EXPECT_GE(height, rule.minHeight);
            EXPECT_LE(height, rule.maxHeight);
        }
    }
}

TEST(PictureSet, FramesOfOneSpriteShareOneSize) {
    // The quad is built from frame 0; the other frames are drawn into it.
    for (const SceneSprite& sprite : kSceneSprites) {
        UINT width0 = 0;
        UINT height0 = 0;
        // Frame 0 is the measure for the rest, so the test stops here if it cannot be read. A
        // sprite with one frame then skips the inner loop.
        ASSERT_TRUE(ImageSize(FrameFile(sprite.base, 0, sprite.extension), &width0, &height0)) << sprite.base;
        for (int frame = 1, n = CountFrames(sprite); frame < n; ++frame) {
            UINT width = 0;
            UINT height = 0;
            ASSERT_TRUE(ImageSize(FrameFile(sprite.base, frame, sprite.extension), &width, &height));
            EXPECT_EQ(width, width0) << sprite.base << " frame " << frame;
            EXPECT_EQ(height, height0) << sprite.base << " frame " << frame;
        }
    }
}

// Gives each test a device of its own, as GoogleTest builds a new fixture object per test.
// m_TestDevice must live as long as m_Device is used, because the pointer is only borrowed and the
// fixture does not release it. Textures made in a test are released by that test.
class PictureSetDevice : public ::testing::Test {
protected:
    void SetUp() override {
        m_Device = m_TestDevice.Get();
        ASSERT_NE(m_Device, nullptr);
    }

    TestDevice m_TestDevice;
    IDirect3DDevice9* m_Device = nullptr;
};

TEST_F(PictureSetDevice, EveryFrameFileDecodesAsTheSpriteLoaderAsks) {
    std::vector<std::string> files = AllFrameFiles();
    files.push_back((kGraphics / kIconFile).string());
    for (const std::string& file : files) {
        IDirect3DTexture9* texture = nullptr;
        // D3DX_DEFAULT takes the size from the file and asks for a full mip chain. The colour key
        // of 0 switches keying off, so transparency comes from the picture's own alpha. These
        // arguments have to stay the same as in LoadTexels and the hash test, or the tests would
        // look at different textures.
        const HRESULT hr = D3DXCreateTextureFromFileExA(
            m_Device, file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
            D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture);
        EXPECT_EQ(hr, D3D_OK) << file;
        // A wrong result code is only noted, but a null texture has to end the test because it is
        // used right below.
        ASSERT_NE(texture, nullptr) << file;
        // The texture holds at least the whole picture (D3DX may round up to a power of two).
        D3DSURFACE_DESC level{};
        UINT width = 0;
        UINT height = 0;
        EXPECT_EQ(texture->GetLevelDesc(0, &level), D3D_OK);
        EXPECT_TRUE(ImageSize(file, &width, &height));
        EXPECT_GE(level.Width, width) << file;
        EXPECT_GE(level.Height, height) << file;
        texture->Release();
    }
}

// A frame's texels as the sprite loader gets them, 0xAARRGGBB row by row: the
// whole texture, which D3DX may have stretched to powers of two.
struct Texels {
    // Width and height hold the picture's size at first and the texture's size once LoadTexels has
    // succeeded.
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> argb;

    // Rows are packed without gaps: with a width of 128, texel (3, 2) is entry 2 * 128 + 3 = 259.
    // The position is not checked, so the caller keeps x below width and y below height.
    uint32_t At(UINT x, UINT y) const { return argb[size_t(y) * width + x]; }
};

// Fills argb only when it returns true. The size from the file comes first as the lower limit for
// the texture, then the texture's own size replaces it: a 126 x 126 picture may end up as 128 x
// 128 texels. The texture is released whether or not reading it worked.
bool LoadTexels(IDirect3DDevice9* device, const std::string& file, Texels* texels) {
    if (!ImageSize(file, &texels->width, &texels->height)) {
        return false;
    }
    IDirect3DTexture9* texture = nullptr;
    if (D3DXCreateTextureFromFileExA(device, file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                     &texture) != D3D_OK) {
        return false;
    }
    D3DSURFACE_DESC level{};
    D3DLOCKED_RECT locked{};
    // The lock comes last in the chain, so a false result means that nothing is locked, and the
    // unlock belongs inside the branch below.
    const bool ok = texture->GetLevelDesc(0, &level) == D3D_OK && level.Width >= texels->width &&
                    level.Height >= texels->height &&
                    texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK;
    if (ok) {
        texels->width = level.Width;
        texels->height = level.Height;
        texels->argb.resize(size_t(texels->width) * texels->height);
        for (UINT y = 0; y < texels->height; ++y) {
            // The pitch can be larger than the bytes of a row, so each row is found through the
            // pitch and copied alone. For 128 texels that is 512 bytes, and padding behind them is
            // left out.
            const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
            std::memcpy(&texels->argb[size_t(y) * texels->width], row, size_t(texels->width) * 4);
        }
        texture->UnlockRect(0);
    }
    texture->Release();
    return ok;
}

// Alpha is the top byte. One texel below 0xFF is enough to put the whole frame under the clear
// ring rule instead of the equal edges rule.
bool IsOpaque(const Texels& texels) {
    for (uint32_t texel : texels.argb) {
        if ((texel >> 24) != 0xFF) {
            return false;
        }
    }
    return true;
}

// Texels of the outermost ring that are not fully transparent.
int VisibleRingTexels(const Texels& t) {
    // Each texel is looked at once, so corners are not counted twice: a 128 x 128 texture has a
    // ring of 4 * 128 - 4 = 508 texels.
    int visible = 0;
    for (UINT y = 0; y < t.height; ++y) {
        for (UINT x = 0; x < t.width; ++x) {
            const bool ring = x == 0 || y == 0 || x + 1 == t.width || y + 1 == t.height;
            if (ring && (t.At(x, y) >> 24) != 0) {
                ++visible;
            }
        }
    }
    return visible;
}

// Compares the four bytes separately, alpha included, and keeps the largest distance. For
// 0xFF102030 and 0xFF112C30 the distances are 0, 1, 12 and 0, so the result is 12. The bytes
// become signed before the subtraction, as an unsigned one would wrap.
int ChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        largest = std::max(largest, difference);
    }
    return largest;
}

// The largest channel difference between the first and last row and between
// the first and last column, texel by texel.
int LargestEdgeDifference(const Texels& t) {
    // Needs at least one row and one column, because height - 1 and width - 1 would wrap at zero.
    // The test checks for a size of 3 or more before it calls this.
    int largest = 0;
    for (UINT x = 0; x < t.width; ++x) {
        largest = std::max(largest, ChannelDifference(t.At(x, 0), t.At(x, t.height - 1)));
    }
    for (UINT y = 0; y < t.height; ++y) {
        largest = std::max(largest, ChannelDifference(t.At(0, y), t.At(t.width - 1, y)));
    }
    return largest;
}

// The sprite quad samples half a texel beyond each edge, and WRAP addressing
// fetches that half texel from the opposite edge. So a frame either keeps its
// outermost ring clear or, when opaque, has opposite edges of one colour.
TEST_F(PictureSetDevice, NoFrameBleedsIntoItsOppositeEdge) {
    // JPEG noise moves flat colour by a step or two.
    constexpr int kEdgeTolerance = 4;
    for (const std::string& file : AllFrameFiles()) {
        SCOPED_TRACE(file);
        Texels texels;
        ASSERT_TRUE(LoadTexels(m_Device, file, &texels));
        ASSERT_GE(texels.width, 3u);
        ASSERT_GE(texels.height, 3u);
        // The two rules exclude each other: an opaque frame has no clear ring, so its opposite
        // edges must match, while a frame with any transparency must have a ring with alpha 0
        // throughout. Even a faint ring texel fails.
        if (IsOpaque(texels)) {
            EXPECT_LE(LargestEdgeDifference(texels), kEdgeTolerance);
        } else {
            EXPECT_EQ(VisibleRingTexels(texels), 0);
        }
    }
}

// FNV-1a over every texel of every level of a texture, level 0 first.
uint64_t LevelsHash(IDirect3DTexture9* texture) {
    // The start value and the multiplier below are the standard 64-bit FNV constants. The
    // multiplication is meant to wrap at 64 bits, which unsigned arithmetic guarantees.
    uint64_t hash = 14695981039346656037ull;
    for (DWORD i = 0; i < texture->GetLevelCount(); ++i) {
        D3DSURFACE_DESC level{};
        D3DLOCKED_RECT locked{};
        if (texture->GetLevelDesc(i, &level) != D3D_OK ||
            texture->LockRect(i, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
            // No entry of the table below is 0, so a level that cannot be read shows up as a wrong
            // hash.
            return 0;
        }
        for (UINT y = 0; y < level.Height; ++y) {
            const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
            // Stops at the texels' own bytes. Padding up to the pitch would make the hash depend
            // on how the rows are laid out in memory.
            for (size_t b = 0; b < size_t(level.Width) * 4; ++b) {
                hash = (hash ^ row[b]) * 1099511628211ull;
            }
        }
        texture->UnlockRect(i);
    }
    return hash;
}

// The textures of the set as the sprite loader asks for them (stretched to
// powers of two, full mip chains), hashed over all their levels: any change
// in the stretch's or the halving's arithmetic shows here. The table is the
// texels the set has always been drawn with.
TEST_F(PictureSetDevice, EveryFrameTextureKeepsItsTexels) {
    // Keyed by file name without the folder. A value changes with the picture itself as well as
    // with the decoder, the filters or the mip levels, so a mismatch alone does not tell which of
    // them moved.
    const std::map<std::string, uint64_t> expected = {
        {"Abschuss00.png", 0xfb11178c397b7851ull},       {"CheckButton00.png", 0xe4655a72eb29912ull},
        {"CheckButton01.png", 0x74874d9e02badf4full},    {"EndButton00.png", 0x338d8697f09c4365ull},
        {"EndButton01.png", 0x34464439eeb62c61ull},      {"InfoButton00.png", 0xa932ce96949ed859ull},
        {"InfoButton01.png", 0x7914a955ec88ca26ull},     {"InvSlideButton00.png", 0x4affa2861b1f0f9dull},
        {"InvSlideButton01.png", 0x20821cce55384b8full}, {"InvSlideButton02.png", 0x4fd712819ba3080eull},
        {"Kugel00.png", 0xb399cb948ea6ef07ull},          {"KugelTrans00.png", 0xbd271bc4f5d2b016ull},
        {"LeftButton00.png", 0xce612ca8d325291aull},     {"LeftButton01.png", 0xcc66082c891031bcull},
        {"Point00.png", 0x8297b8db591e7d43ull},          {"RadioButton00.png", 0x25165019de37b2d3ull},
        {"RadioButton01.png", 0x94a818580e1eb2d3ull},    {"ResetButton00.png", 0xb09683e184ee8e1dull},
        {"ResetButton01.png", 0xc3ba2e84526baeb5ull},    {"ResetButtonT00.png", 0xd85d5e978e85f252ull},
        {"ResetButtonT01.png", 0x627fe48813a44f36ull},   {"RightButton00.png", 0xc746e93d35c29539ull},
        {"RightButton01.png", 0x978464f3ccd4dbe8ull},    {"SlideButton00.png", 0x7ef6c4e7ff3d7878ull},
        {"SlideButton01.png", 0xc0501a4ac1e3d471ull},    {"SlideButton02.png", 0x96112f9f0e80e655ull},
        {"StartButton00.png", 0x684d5e469f9963c7ull},    {"StartButton01.png", 0x885e064e6b4bce28ull},
        {"StartButtonT00.png", 0x77a31eb39b216c91ull},   {"StartButtonT01.png", 0x4fd7500acef17228ull},
        {"StepButton00.png", 0xdee1c000fe4e6467ull},     {"StepButton01.png", 0x4b23c4e8f1fad01dull},
        {"StepButtonE00.png", 0xb359c55b3f3c7fd6ull},    {"StepButtonE01.png", 0x19840aa9b441b3d6ull},
        {"StepButtonT00.png", 0x3ba29b894b518104ull},    {"StepButtonT01.png", 0xa2e8887b14fd4a70ull},
        {"StopButton00.png", 0x236f0f53f7723a9ull},      {"StopButton01.png", 0xb9ebb9b632532d8bull},
        {"StopButtonT00.png", 0xb417d501c1079216ull},    {"StopButtonT01.png", 0xee4a762494e7ec3aull},
        {"Vent00.png", 0x7508e8a3ba412d9cull},           {"Vent01.png", 0x8a75dde424ff8acdull},
        {"Vent02.png", 0x1d5422e2ea0ba184ull},           {"Vent03.png", 0x43cc092a04c21ee4ull},
        {"Vent04.png", 0x10db3f6c7d298c07ull},           {"Vent05.png", 0x4ef7106c49f5b235ull},
        {"Vent06.png", 0x3a121d02a0bd70b9ull},           {"Vent07.png", 0x3a87d8a2f177e714ull},
        {"infoscreen100.jpg", 0x93af3aae73d67ed0ull},    {"infoscreen1E00.jpg", 0x74807ffd14c660a6ull},
        {"infoscreen1T00.jpg", 0x55f62477a59e5d62ull},   {"titel00.png", 0x71eebcc2024c3a4aull},
        {"titelE00.png", 0x8d51a8bcc73a79edull},         {"titelT00.png", 0x309ab504475fc466ull},
    };
    std::map<std::string, uint64_t> found;
    for (const std::string& file : AllFrameFiles()) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileExA(m_Device, file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR,
                                               0, nullptr, nullptr, &texture),
                  D3D_OK)
            << file;
        found[fs::path(file).filename().string()] = LevelsHash(texture);
        texture->Release();
    }
    // Goes through all textures before the test ends, so one run lists each mismatch. The message
    // has the form of a table entry, ready to be copied when a picture was changed on purpose. Hex
    // output drops leading zeros, as in the entry for CheckButton00.png.
    for (const auto& [name, hash] : found) {
        const auto known = expected.find(name);
        EXPECT_TRUE(known != expected.end() && known->second == hash)
            << "{\"" << name << "\", 0x" << std::hex << hash << "ull},";
    }
    // The loop above finds files without an entry; the equal count finds entries whose file is
    // gone.
    EXPECT_EQ(found.size(), expected.size());
}

// The .FNT layout: 80-byte header, two 32-bit values, texture width and
// height, scale, N, N floats, padding, S and S bytes of picture.
struct FontFile {
    // The members follow the order in the file. The numbers are copied in the byte order of the
    // machine, unlike those inside the embedded PNG.
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float scale = 0.0f;
    uint32_t count = 0;
    std::vector<float> table;
    uint32_t padding = 0;
    std::vector<uint8_t> picture;
};

// Reads from front to back and returns false at the first thing that does not fit, which can leave
// the font half filled. The values start at byte 88, the table at 104, and its 896 floats take
// 3584 bytes up to 3688. After padding and picture size, the picture starts at 3696.
bool ParseFont(const std::vector<uint8_t>& bytes, FontFile* font) {
    size_t at = 80 + 8;
    // Moves the position only after a full read, so a file that is too short fails without a read
    // past its end.
    auto read32 = [&](void* out) {
        if (at + 4 > bytes.size()) {
            return false;
        }
        std::memcpy(out, &bytes[at], 4);
        at += 4;
        return true;
    };
    // The order of the calls is the order in the file, and || keeps it. The count must be 896,
    // four floats for each of the 224 bytes from 32 to 255, and it is checked before the table is
    // sized by it.
    if (!read32(&font->textureWidth) || !read32(&font->textureHeight) || !read32(&font->scale) ||
        !read32(&font->count) || font->count != 896) {
        return false;
    }
    font->table.resize(font->count);
    for (float& value : font->table) {
        if (!read32(&value)) {
            return false;
        }
    }
    uint32_t size = 0;
    // The picture has to end exactly where the file ends, so both a cut file and extra bytes
    // behind the picture are rejected.
    if (!read32(&font->padding) || !read32(&size) || at + size != bytes.size()) {
        return false;
    }
    font->picture.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    return true;
}

// PNG stores its numbers with the highest byte first. Each byte is widened to unsigned before the
// shift, so a high first byte cannot run into a sign bit. The caller makes sure that four bytes
// exist from this position on.
uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

// A glyph's cell in texture pixels, with its top left corner and its size, padding included.
struct GlyphBox {
    double x, y, width, height;
};

// Takes bytes from 32 to 255. The table holds left, top, right and bottom as fractions of the
// texture: for 'A', byte 65, they are entries 132 to 135. In a texture 256 wide, left 0.25 and
// right 0.3125 give x = 64 and a width of 16.
GlyphBox Glyph(const FontFile& font, int byte) {
    const size_t i = static_cast<size_t>(byte - 32) * 4;
    return {font.table[i] * font.textureWidth, font.table[i + 1] * font.textureHeight,
            (font.table[i + 2] - font.table[i]) * font.textureWidth,
            (font.table[i + 3] - font.table[i + 1]) * font.textureHeight};
}

// Limits for the line height in pixels without padding; the test adds the padding above and below.
// With a padding of 2, the range 17 to 21 becomes 21 to 25.
struct FontExpectation {
    const char* file;
    double minLineHeight;
    double maxLineHeight;
};

void PrintTo(const FontExpectation& font, std::ostream* out) {
    *out << font.file;
}

// "Arial12.FNT" names its test case "Arial12".
template <typename Font>
std::string FontCaseName(const ::testing::TestParamInfo<Font>& info) {
    // GoogleTest allows only letters, digits and underscores in these names, so the dot has to go.
    const std::string file = info.param.file;
    return file.substr(0, file.find('.'));
}

// Takes the device from one base and the font under test from the other.
class FontLayout : public PictureSetDevice, public ::testing::WithParamInterface<FontExpectation> {};

TEST_P(FontLayout, FollowsTheFntLayoutWithSaneGlyphs) {
    const FontExpectation& expected = GetParam();
    FontFile font;
    ASSERT_TRUE(ParseFont(ReadBytes(kGraphics / expected.file), &font));
    EXPECT_EQ(font.scale, 1.0f);
    EXPECT_TRUE(font.padding == 1 || font.padding == 2);

    // The embedded PNG has the size the header gives and decodes in memory.
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Covers the reads below. The width stands at byte 16, behind 8 bytes of signature, 4 of chunk
    // length and 4 of chunk type, and the height ends with byte 23.
    ASSERT_GT(font.picture.size(), 24u);
    EXPECT_EQ(std::memcmp(font.picture.data(), signature, 8), 0);
    EXPECT_EQ(BigEndian32(font.picture, 16), font.textureWidth);
    EXPECT_EQ(BigEndian32(font.picture, 20), font.textureHeight);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_Device, font.picture.data(), static_cast<UINT>(font.picture.size()),
                                                &texture),
              D3D_OK);
    // A failed EXPECT does not stop the test, so the texture may be null here.
    if (texture != nullptr) {
        texture->Release();
    }

    // Whole-pixel cells inside the texture, all one line high.
    const GlyphBox blank = Glyph(font, ' ');
    // The space serves as the measure: its height must lie in the expected range, and the loop
    // below holds the other cells to exactly that height.
    EXPECT_GE(blank.height, expected.minLineHeight + 2.0 * font.padding);
    EXPECT_LE(blank.height, expected.maxLineHeight + 2.0 * font.padding);
    for (int byte = 32; byte <= 255; ++byte) {
        SCOPED_TRACE(byte);
        const GlyphBox g = Glyph(font, byte);
        EXPECT_GE(g.x, 0.0);
        EXPECT_GE(g.y, 0.0);
        EXPECT_LE(g.x + g.width, font.textureWidth);
        EXPECT_LE(g.y + g.height, font.textureHeight);
        // Compared without a tolerance. Fractions of a power of two are exact in a float, but in a
        // texture 300 wide, say, rounding could fail this check for cells that are whole pixels.
        EXPECT_EQ(g.width, static_cast<double>(static_cast<int>(g.width)));
        EXPECT_EQ(g.height, blank.height);
        // Takes off the padding on both sides, so something of the glyph itself must remain.
        EXPECT_GT(g.width, 2.0 * font.padding);
    }
    // Letters are wider than the punctuation; the Turkish bytes have letters of their own.
    EXPECT_GT(Glyph(font, 'W').width, Glyph(font, 'i').width);
    // A cell is told apart by its corner. Sharing only x or only y with the space is fine, as
    // glyphs in one row or column do.
    for (int byte : {0xCC, 0xEC, 0xF2}) {
        const GlyphBox g = Glyph(font, byte);
        EXPECT_FALSE(g.x == blank.x && g.y == blank.y) << byte;
    }
    EXPECT_EQ(Glyph(font, 0xEC).width, Glyph(font, 'i').width);  // ı is as wide as i
}

// The numbers are the smallest and largest line height. A further font needs an entry here, one in
// kFontFiles and one for the reader's test below.
INSTANTIATE_TEST_SUITE_P(BothFonts, FontLayout,
                         ::testing::Values(FontExpectation{"Arial12.FNT", 17.0, 21.0},
                                           FontExpectation{"Arial14B.FNT", 20.0, 24.0}),
                         FontCaseName<FontExpectation>);

TEST(PictureSet, ByteTotalOfTheSceneMatchesTheLoadingScreen) {
    int64_t total = 0;
    for (const SceneSprite& sprite : kSceneSprites) {
        // Adds up the frames first and multiplies afterwards, since every sprite counts all its
        // files. The three files of SlideButton count twice and the one file of Point 160 times.
        // Fonts and the icon are not part of the total.
        int64_t frames = 0;
        for (int frame = 0, n = CountFrames(sprite); frame < n; ++frame) {
            frames += static_cast<int64_t>(fs::file_size(FrameFile(sprite.base, frame, sprite.extension)));
        }
        total += frames * sprite.sprites;
    }
    EXPECT_EQ(total, g_bytesExpected) << "regenerated pictures: set g_bytesExpected to " << total;
}

}  // namespace

namespace {

// Limits for the height that GetTextExtent reports, in pixels. They are wider than those in
// FontExpectation, which apply to the cells in the file.
struct FontCase {
    const char* file;
    int minLineHeight;
    int maxLineHeight;
};

// Both committed fonts load through the program's font reader with a full
// glyph table and a texture, and measure the program's texts sensibly.
void PrintTo(const FontCase& font, std::ostream* out) {
    *out << font.file;
}

class CommittedFont : public PictureSetDevice, public ::testing::WithParamInterface<FontCase> {};

TEST_P(CommittedFont, LoadsThroughTheFontReaderAndMeasuresText) {
    const FontCase& c = GetParam();
    cFont font(m_Device, (kGraphics / c.file).string());
    // The constructor returns no result, so the texture shows whether the font was loaded.
    ASSERT_NE(font.m_pTexture, nullptr);
    EXPECT_EQ(font.m_Scale, 1.0f);
    // Index 0 is the space, which the loop leaves out. An index is the byte minus 32, so DEL sits
    // at 95.
    for (int i = 1; i < cFont::kGlyphCount; ++i) {
        const cFont::Glyph& g = font.m_Glyphs[i];
        if (i == 0x7F - 32) {
            continue;  // DEL has no picture of its own
        }
        EXPECT_LT(g.left, g.right) << "byte " << i + 32;
        EXPECT_LT(g.top, g.bottom) << "byte " << i + 32;
    }

    int width = 0;
    int height = 0;
    // The height of this single line is also the measure for the text of two lines at the end.
    ASSERT_EQ(font.GetTextExtent("Geschwindigkeit", &width, &height), S_OK);
    EXPECT_GE(height, c.minLineHeight);
    EXPECT_LE(height, c.maxLineHeight);
    EXPECT_GT(width, 80);
    EXPECT_LT(width, 200);

    // Byte EC shows the dotless i of the Turkish texts, a picture of its own.
    const cFont::Glyph& dotless = font.m_Glyphs[0xEC - 32];
    const cFont::Glyph& plainI = font.m_Glyphs['i' - 32];
    EXPECT_FALSE(dotless.left == plainI.left && dotless.top == plainI.top);

    int twoLinesWidth = 0;
    int twoLinesHeight = 0;
    // The escape \xFC ends at the g because that is no hex digit. A letter from a to f in its
    // place would be read as part of the number.
    ASSERT_EQ(font.GetTextExtent("Masse\nK\xFCgel", &twoLinesWidth, &twoLinesHeight), S_OK);
    // A line break adds exactly one line height, with no extra space between the lines.
    EXPECT_EQ(twoLinesHeight, 2 * height);
}

// The numbers are the limits for the height of one line of text, smallest first.
INSTANTIATE_TEST_SUITE_P(BothFonts, CommittedFont,
                         ::testing::Values(FontCase{"Arial12.FNT", 16, 30}, FontCase{"Arial14B.FNT", 18, 34}),
                         FontCaseName<FontCase>);

}  // namespace
