// Image information from a picture in memory agrees with the file-based
// reading for the committed pictures, reads only the header, and refuses
// what is not a picture or describes too many pixels.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/d3dx9.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// size before relying on the bytes.
std::vector<char> ReadPicture(const std::string& name) {
    std::ifstream in(std::string(BRELK_GRAPHICS_DIR) + "/" + name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct InfoCase {
    const char* file;
    D3DXIMAGE_FILEFORMAT format;
    D3DFORMAT pixelFormat;
};

TEST(D3DXInfoInMemory, MatchesTheFileReading) {
    const InfoCase cases[] = {
        {"Kugel00.png", D3DXIFF_PNG, D3DFMT_A8R8G8B8},
        {"infoscreen100.jpg", D3DXIFF_JPG, D3DFMT_X8R8G8B8},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<char> bytes = ReadPicture(c.file);
        ASSERT_FALSE(bytes.empty());
        D3DXIMAGE_INFO fromFile{};
        ASSERT_EQ(D3D_OK,
                  D3DXGetImageInfoFromFileA((std::string(BRELK_GRAPHICS_DIR) + "/" + c.file).c_str(), &fromFile));
        D3DXIMAGE_INFO fromMemory{};
        ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &fromMemory));
        EXPECT_EQ(fromFile.Width, fromMemory.Width);
        EXPECT_EQ(fromFile.Height, fromMemory.Height);
        // Both structures start zeroed, so the two comparisons above would also hold if neither
        // call had filled in a size.
        EXPECT_GT(fromMemory.Width, 0u);
        EXPECT_EQ(c.format, fromMemory.ImageFileFormat);
        EXPECT_EQ(c.pixelFormat, fromMemory.Format);
        EXPECT_EQ(D3DRTYPE_TEXTURE, fromMemory.ResourceType);
    }
}

TEST(D3DXInfoInMemory, TheHeaderIsEnough) {
    const std::vector<char> bytes = ReadPicture("infoscreen100.jpg");
    ASSERT_GT(bytes.size(), 4096u);
    D3DXIMAGE_INFO info{};
    // Passes a length of 4096 although the file is longer, as asserted above, so the size has to
    // come from the leading bytes.
    EXPECT_EQ(D3D_OK, D3DXGetImageInfoFromFileInMemory(bytes.data(), 4096, &info));
    EXPECT_EQ(1024u, info.Width);
    EXPECT_EQ(700u, info.Height);
}

TEST(D3DXInfoInMemory, RefusesWhatIsNoPicture) {
    D3DXIMAGE_INFO info{};
    const std::vector<char> png = ReadPicture("Kugel00.png");
    const char words[] = "not a picture";
    // sizeof counts the terminating zero as well, so 14 bytes are passed.
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileInMemory(words, sizeof words, &info));
    // Eight bytes are just the PNG signature, with no IHDR chunk after it.
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileInMemory(png.data(), 8, &info));
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileInMemory(png.data(), 0, &info));
    // Null pointers are told apart from bad data: they give D3DERR_INVALIDCALL, whereas a valid
    // pointer with length 0 above gives D3DXERR_INVALIDDATA.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileInMemory(nullptr, 10, &info));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileInMemory(png.data(), UINT(png.size()), nullptr));
}

// Overwrites length bytes in place, highest first, and never grows the vector. 4097 is 0x1001:
// with length 4 it becomes 00 00 10 01, with length 2 it becomes 10 01. Higher bytes that do not
// fit are dropped.
void PutBigEndian(std::vector<char>* bytes, size_t at, uint32_t value, int length) {
    for (int i = 0; i < length; ++i) {
        (*bytes)[at + i] = char(value >> (8 * (length - 1 - i)));
    }
}

// A committed PNG whose header says width x height (the IHDR's CRC mended).
std::vector<char> PngSaying(UINT width, UINT height) {
    std::vector<char> png = ReadPicture("Kugel00.png");
    PutBigEndian(&png, 16, width, 4);
    PutBigEndian(&png, 20, height, 4);
    // Has to come after both sizes are written, as the checksum covers them: 17 bytes from offset
    // 12, the 4 of the chunk type and the 13 of its data, which end just before the CRC at 29.
    PutBigEndian(&png, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(&png[12]), 17)), 4);
    return png;
}

// A committed JPEG whose frame header says width x height.
std::vector<char> JpegSaying(UINT width, UINT height) {
    std::vector<char> jpeg = ReadPicture("infoscreen100.jpg");
    // Looks for a baseline (C0) or progressive (C2) frame marker. Two length bytes and one
    // precision byte follow it, so height sits at i + 5 and width at i + 7, the reverse of the PNG
    // order. The bound keeps the last byte written, i + 8, inside the vector.
    for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
        const uint8_t marker = uint8_t(jpeg[i + 1]);
        if (uint8_t(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            PutBigEndian(&jpeg, i + 5, height, 2);
            PutBigEndian(&jpeg, i + 7, width, 2);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header in infoscreen100.jpg";
    return jpeg;
}

struct SizeCase {
    UINT width;
    UINT height;
    HRESULT expected;
};

// At most 8192 pixels a side and 4096 x 4096 pixels in all.
constexpr SizeCase kSizeCases[] = {
    {4096, 4096, D3D_OK},
    {4097, 4096, D3DXERR_INVALIDDATA},
    {8192, 2048, D3D_OK},
    {8192, 2049, D3DXERR_INVALIDDATA},
    {8193, 1, D3DXERR_INVALIDDATA},
    {1, 8192, D3D_OK},
    {5376, 7936, D3DXERR_INVALIDDATA},
};

// The cases sit on either side of both limits. 8192 x 2048 is exactly 16777216 pixels and passes,
// while one more row is refused; 8193 x 1 fails by its side alone, and 5376 x 7936 by its 42663936
// pixels although both sides are allowed.
TEST(D3DXInfoInMemory, RefusesPicturesOfTooManyPixels) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        for (const std::vector<char>& picture : {PngSaying(c.width, c.height), JpegSaying(c.width, c.height)}) {
            D3DXIMAGE_INFO info{};
            EXPECT_EQ(c.expected, D3DXGetImageInfoFromFileInMemory(picture.data(), UINT(picture.size()), &info));
            if (c.expected == D3D_OK) {
                EXPECT_EQ(c.width, info.Width);
                EXPECT_EQ(c.height, info.Height);
            }
        }
    }
}

}  // namespace
