// D3DX matrices and vectors, textures from PNG and JPEG pictures (good,
// broken and missing ones), and PNG saving of the back buffer.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>
#include <jpeglib.h>

#include "tests/platform/graphics/test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace graphics_test;

// Multiplies a row vector with w taken as 1 by the matrix and leaves out the division by w. That
// is enough for the affine and orthographic matrices used here, but not for a perspective one.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    return D3DXVECTOR3(v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41, v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
                       v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43);
}

// The tolerance is absolute and absorbs float error: the sine and cosine of a rounded quarter turn
// do not come out as exactly 1 and 0.
void ExpectNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

TEST(D3DXMath, ScreenViewAndOrthoProjectionMapPixelCornersToClipCorners) {
    D3DXMATRIX view;
    // Has to come first, because only four elements are set afterwards and the others must be
    // those of the identity.
    D3DXMatrixIdentity(&view);
    // Flips y and moves the screen centre to the origin: y becomes 384 - y, so row 0 goes to 384
    // and row 768 to -384.
    view._22 = -1.0f;
    view._41 = -512.0f;
    view._42 = 384.0f;
    view._43 = 0.2f;
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, 1024.0f, 768.0f, 0.1f, 1000.0f);
    // With row vectors the left matrix acts first, so the view is applied before the projection.
    // The left edge goes to -512 and then to -512 * 2 / 1024 = -1.
    const D3DXMATRIX both = view * projection;
    const D3DXVECTOR3 topLeft = Transform(D3DXVECTOR3(0, 0, 0), both);
    const D3DXVECTOR3 bottomRight = Transform(D3DXVECTOR3(1024, 768, 0), both);
    EXPECT_FLOAT_EQ(-1.0f, topLeft.x);
    EXPECT_FLOAT_EQ(1.0f, topLeft.y);
    EXPECT_FLOAT_EQ(1.0f, bottomRight.x);
    EXPECT_FLOAT_EQ(-1.0f, bottomRight.y);
    // The view puts z at 0.2, and the projection maps the range 0.1 to 1000 onto 0 to 1, which
    // gives about 0.0001.
    EXPECT_NEAR((0.2 - 0.1) / (1000.0 - 0.1), topLeft.z, 1e-7);
}

TEST(D3DXMath, YawPitchRollTurnsAboutZThenXThenY) {
    const float quarter = float(M_PI / 2);
    D3DXMATRIX rotation;
    // The arguments are yaw, pitch and roll in that order, although the turns are applied in the
    // opposite order. Here only the roll about z is set.
    D3DXMatrixRotationYawPitchRoll(&rotation, 0, 0, quarter);
    ExpectNear(D3DXVECTOR3(0, 1, 0), Transform(D3DXVECTOR3(1, 0, 0), rotation));
    // Roll first: x goes to y, which the yaw about y leaves alone.
    D3DXMatrixRotationYawPitchRoll(&rotation, quarter, 0, quarter);
    // The order matters here: with the yaw first, x would go to -z, and the roll about z would
    // leave it there.
    ExpectNear(D3DXVECTOR3(0, 1, 0), Transform(D3DXVECTOR3(1, 0, 0), rotation));
    // Pitch before yaw: y goes to z, then the yaw turns z to x.
    D3DXMatrixRotationYawPitchRoll(&rotation, quarter, quarter, 0);
    // With the yaw first, y would stay where it was and the pitch would then leave it on z instead
    // of x.
    ExpectNear(D3DXVECTOR3(1, 0, 0), Transform(D3DXVECTOR3(0, 1, 0), rotation));
}

TEST(D3DXMath, ScalingThenTranslationAndProducts) {
    D3DXMATRIX scaling, translation, product, identity;
    D3DXMatrixScaling(&scaling, 2, 2, 1);
    D3DXMatrixTranslation(&translation, 100, 50, 0);
    // Scaling acts first, giving 1 * 2 + 100 = 102 and 1 * 2 + 50 = 52. The other order would give
    // 202 and 102.
    D3DXMatrixMultiply(&product, &scaling, &translation);
    ExpectNear(D3DXVECTOR3(102, 52, 0), Transform(D3DXVECTOR3(1, 1, 0), product));
    // Compared without a tolerance, so the function and the operator must produce identical
    // elements.
    EXPECT_TRUE(product == scaling * translation);
    D3DXMatrixIdentity(&identity);
    EXPECT_TRUE(product * identity == product);
    D3DXMatrixMultiply(&product, &product, &identity);  // output may alias an input
    EXPECT_TRUE(product == scaling * translation);
}

TEST(D3DXMath, NormalisingGivesUnitVectorsAndZeroForZero) {
    // Each row holds an input and its expected result. A zero vector has no direction and gives
    // zero, and a NaN component must also give zero instead of spreading into the result.
    const D3DXVECTOR2 cases[][2] = {{{3, 4}, {0.6f, 0.8f}}, {{0, 0}, {0, 0}}, {{0, -2}, {0, -1}}, {{NAN, 1}, {0, 0}}};
    for (const auto& c : cases) {
        // Starts at values that no case expects, so a call that leaves its output untouched is
        // noticed.
        D3DXVECTOR2 out(7, 7);
        D3DXVec2Normalize(&out, &c[0]);
        EXPECT_FLOAT_EQ(c[1].x, out.x);
        EXPECT_FLOAT_EQ(c[1].y, out.y);
    }
}

// A missing file and an empty one both come back as an empty vector, which the loading test uses
// to skip the load from memory.
std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. An empty vector still creates the file, with a length of zero.
void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Follows the call order libjpeg demands. Its standard error handler ends the process on a fatal
// error, so no call here has a result to check.
void WriteJpeg(const std::string& path, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from the input colour space, so that is set before this call. The
    // quality comes after it, since the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The 6 x 4 picture is one flat colour, so its texels can be predicted after lossy
            // compression. The 64 x 64 one varies from pixel to pixel, so that half its file
            // cannot hold the whole picture.
            const bool noisy = width > 16;  // large pictures get detail so that their data is long
            row[size_t(x) * 3 + 0] = JSAMPLE(noisy ? (x * 37 + y * 91) & 0xFF : 0x80);
            row[size_t(x) * 3 + 1] = JSAMPLE(noisy ? (x * x + y * 13) & 0xFF : 0x40);
            row[size_t(x) * 3 + 2] = JSAMPLE(noisy ? (x ^ y) & 0xFF : 0xC0);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Finishing writes the remaining compressed data through the FILE, so it has to happen before
    // the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The 5 x 3 PNG fixture: every texel different, some translucent.
std::vector<uint32_t> PngPixels() {
    std::vector<uint32_t> pixels;
    // All channels stay within a byte: alpha runs from 64 to 232, red from 0 to 224, green from
    // 255 down to 143 and blue from 0 to 70.
    for (uint32_t i = 0; i < 15; ++i) {
        pixels.push_back(((0x40 + i * 12) << 24) | (i * 16) << 16 | (255 - i * 8) << 8 | (i * 5));
    }
    return pixels;
}

// Overwrites four bytes in place, most significant first, and needs at + 4 to be within the
// vector. 100000 is 0x000186A0 and is stored as 00 01 86 A0.
void PutBigEndian(std::vector<char>* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        (*bytes)[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    }
}

// Writes two good JPEG pictures and one good PNG for each test, then makes the damaged files from
// copies of them, so each one differs from a loadable picture in a known way.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::SavePixelsPNG(PngPixels().data(), 5, 3, dir.File("good.png"), &error)) << error;
        WriteJpeg(dir.File("good.jpg"), 6, 4);
        WriteJpeg(dir.File("large.jpg"), 64, 64);
        const std::vector<char> png = ReadBytes(dir.File("good.png"));
        const std::vector<char> jpeg = ReadBytes(dir.File("large.jpg"));

        WriteBytes(dir.File("empty.png"), {});
        WriteBytes(dir.File("words.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
        std::vector<char> corrupt = png;
        // The first 40 bytes keep the 8-byte signature and the 25-byte IHDR chunk. The damage
        // starts within the type of the next chunk, and the tests expect even the image
        // information to be refused.
        for (size_t i = 40; i < corrupt.size(); ++i) {
            corrupt[i] = char(i * 7);
        }
        WriteBytes(dir.File("corrupt.png"), corrupt);
        // Cutting at two thirds, and the JPEG at half, keeps the header whole but loses picture
        // data. The size can then still be read while loading fails.
        WriteBytes(dir.File("truncated.png"), std::vector<char>(png.begin(), png.begin() + long(png.size() * 2 / 3)));
        WriteBytes(dir.File("truncated.jpg"), std::vector<char>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)));

        // Headers that claim pictures far larger than any the program uses.
        std::vector<char> hugePng = png;
        // The width follows the signature (8 bytes), the chunk length (4) and the chunk type (4),
        // hence offset 16.
        PutBigEndian(&hugePng, 16, 100000);  // IHDR width, then its CRC again
        // The CRC covers the type and the 13 data bytes, 17 in all from offset 12, and is stored
        // right after them at 29. Without a matching CRC the file would be refused as damaged and
        // not for its size.
        PutBigEndian(&hugePng, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(&hugePng[12]), 17)));
        WriteBytes(dir.File("huge.png"), hugePng);
        std::vector<char> hugeJpeg = ReadBytes(dir.File("good.jpg"));
        // The bound keeps i + 8 inside the file. The width is big-endian, so 0x24 and 0x00 make
        // 0x2400 = 9216, and unlike in PNG there is no checksum to renew.
        for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i) {
            if (uint8_t(hugeJpeg[i]) == 0xFF && uint8_t(hugeJpeg[i + 1]) == 0xC0) {  // SOF0: height, width at +5, +7
                hugeJpeg[i + 7] = char(0x24);                                        // 9216 pixels wide
                hugeJpeg[i + 8] = char(0x00);
                break;
            }
        }
        WriteBytes(dir.File("huge.jpg"), hugeJpeg);
    }

    TempDir dir;
    TestDevice test;
};

struct LoadCase {
    const char* file;
    HRESULT expected;
    HRESULT info;  // reading the header alone
};

TEST_F(PictureFiles, LoadingGivesATextureOrTheReason) {
    // Only the truncated files differ between the two results, because their headers are intact.
    // No file named missing.png is ever written, and its result is a different code from that of
    // unreadable data.
    const LoadCase cases[] = {
        {"good.png", D3D_OK, D3D_OK},
        {"good.jpg", D3D_OK, D3D_OK},
        {"large.jpg", D3D_OK, D3D_OK},
        {"empty.png", D3DXERR_INVALIDDATA, D3DXERR_INVALIDDATA},
        {"words.png", D3DXERR_INVALIDDATA, D3DXERR_INVALIDDATA},
        {"corrupt.png", D3DXERR_INVALIDDATA, D3DXERR_INVALIDDATA},
        {"truncated.png", D3DXERR_INVALIDDATA, D3D_OK},
        {"truncated.jpg", D3DXERR_INVALIDDATA, D3D_OK},
        {"huge.png", D3DXERR_INVALIDDATA, D3DXERR_INVALIDDATA},
        {"huge.jpg", D3DXERR_INVALIDDATA, D3DXERR_INVALIDDATA},
        {"missing.png", D3DERR_NOTFOUND, D3DERR_NOTFOUND},
    };
    for (const LoadCase& c : cases) {
        const std::string path = dir.File(c.file);
        // Starts as a non-null pointer that is not a texture, so the check below proves that a
        // failing load sets the output to null.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(&test);
        const HRESULT loaded = D3DXCreateTextureFromFileExA(
            test.device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
            D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture);
        EXPECT_EQ(c.expected, loaded) << c.file;
        EXPECT_EQ(c.expected == D3D_OK, texture != nullptr) << c.file;
        if (texture) {
            texture->Release();
        }
        D3DXIMAGE_INFO info{};
        EXPECT_EQ(c.info, D3DXGetImageInfoFromFileA(path.c_str(), &info)) << c.file;

        const std::vector<char> bytes = ReadBytes(path);
        // The missing and empty files have no bytes to pass on. All others must give the same
        // result from memory as from disk.
        if (!bytes.empty()) {
            EXPECT_EQ(c.expected,
                      D3DXCreateTextureFromFileInMemory(test.device, bytes.data(), UINT(bytes.size()), &texture))
                << c.file;
            if (texture) {
                texture->Release();
            }
        }
    }
}

TEST_F(PictureFiles, NonPowerOfTwoPicturesKeepTheirSizeAndTexels) {
    // Windows-style names work: the separators become '/'.
    std::string windowsName = dir.File("good.png");
    for (char& c : windowsName) {
        // Turns every '/' into a backslash, so the calls below succeed only if the name is
        // converted back.
        c = c == '/' ? '\\' : c;
    }
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(windowsName.c_str(), &info));
    EXPECT_EQ(5u, info.Width);
    EXPECT_EQ(3u, info.Height);
    EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK,
              D3DXCreateTextureFromFileExA(test.device, windowsName.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                           1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                           D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture));
    EXPECT_EQ(1u, texture->GetLevelCount());
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(5u, desc.Width);
    EXPECT_EQ(3u, desc.Height);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    const std::vector<uint32_t> expected = PngPixels();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            // PNG is lossless and the size is unchanged, so texels must match exactly, alpha
            // included, in spite of the linear filter asked for.
            EXPECT_EQ(expected[size_t(y) * 5 + x], row[x]);
        }
    }
    texture->UnlockRect(0);
    texture->Release();

    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(dir.File("good.jpg").c_str(), &info));
    EXPECT_EQ(6u, info.Width);
    EXPECT_EQ(4u, info.Height);
    EXPECT_EQ(D3DXIFF_JPG, info.ImageFileFormat);
    const std::vector<char> jpeg = ReadBytes(dir.File("good.jpg"));
    // Loading from memory may stretch the 6 x 4 picture to a power of two. It is a single flat
    // colour, so the first texel stays a fair sample whatever the filter does.
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemory(test.device, jpeg.data(), UINT(jpeg.size()), &texture));
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    const uint32_t pixel = *static_cast<uint32_t*>(locked.pBits);
    EXPECT_EQ(0xFFu, pixel >> 24);  // JPEG pictures are opaque
    // JPEG is lossy and converts between colour spaces, so the channels may be off by a few steps
    // from the values written.
    EXPECT_NEAR(0x80, int((pixel >> 16) & 0xFF), 3);
    EXPECT_NEAR(0x40, int((pixel >> 8) & 0xFF), 3);
    EXPECT_NEAR(0xC0, int(pixel & 0xFF), 3);
    texture->UnlockRect(0);
    texture->Release();
}

TEST_F(PictureFiles, NullArgumentsAreInvalidCalls) {
    const std::string path = dir.File("good.png");
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileA(nullptr, &info));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileA(path.c_str(), nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3DXCreateTextureFromFileExA(nullptr, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &texture));
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3DXCreateTextureFromFileExA(test.device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileInMemory(test.device, nullptr, 10, &texture));
    // A null pointer with a length is a bad call, but a valid pointer with length 0 counts as bad
    // data, the same result as for an empty file.
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXCreateTextureFromFileInMemory(test.device, "x", 0, &texture));
    EXPECT_EQ(nullptr, texture);
}

TEST_F(PictureFiles, SavedBackBufferReadsBackAsTheSamePicture) {
    SetProgramStates(test.device);
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00A918, 1.0f, 0);
    test.device->SetTexture(0, nullptr);
    const std::vector<ScreenVertex> triangle = {
        {0, 0, 0, 1, 0x80FF0000, 0, 0}, {50, 0, 0, 1, 0x80FF0000, 0, 0}, {0, 50, 0, 1, 0x80FF0000, 0, 0}};
    ASSERT_EQ(D3D_OK, Draw(test.device, triangle, kScreenFvf, D3DPT_TRIANGLELIST, 1));
    std::string error;
    ASSERT_TRUE(platform::SaveBackBufferPNG(test.device, dir.File("frame.png"), &error)) << error;
    // Saving does not create missing folders: it returns false and explains why in the error
    // string.
    EXPECT_FALSE(platform::SaveBackBufferPNG(test.device, dir.File("no/such/folder/frame.png"), &error));
    EXPECT_FALSE(error.empty());

    IDirect3DTexture9* texture = nullptr;
    // The back buffer's size is kept, so no filtering takes place and saved texels can be compared
    // one for one with the frame.
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(test.device, dir.File("frame.png").c_str(), D3DX_DEFAULT_NONPOW2,
                                                   D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &texture));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    const uint32_t* saved = static_cast<const uint32_t*>(locked.pBits);
    const std::vector<uint32_t> pixels = test.Pixels();
    // Compares the texture as one unbroken run, which relies on its rows having no padding. Alpha
    // must match as well.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), saved));
    texture->UnlockRect(0);
    texture->Release();
}

}  // namespace
