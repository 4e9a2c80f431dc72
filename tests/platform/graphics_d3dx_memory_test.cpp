// Image information from a picture in memory agrees with the file-based
// reading for the committed pictures, reads only the header, and refuses
// what is not a picture.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d3dx9.h"

namespace {

// Checks D3DXGetImageInfoFromFileInMemory against pictures loaded from the directory that
// BRELK_GRAPHICS_DIR names. ReadPicture loads a whole file in binary mode; one that cannot be
// opened gives an empty vector and no error, so a caller has to test the size itself. The tests
// then pass the full buffer, a shortened one or bad arguments, and check the result code or the
// fields filled in.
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
        ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA((std::string(BRELK_GRAPHICS_DIR) + "/" + c.file).c_str(),
                                                    &fromFile));
        D3DXIMAGE_INFO fromMemory{};
        ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &fromMemory));
        EXPECT_EQ(fromFile.Width, fromMemory.Width);
        EXPECT_EQ(fromFile.Height, fromMemory.Height);
        // Both structures start zeroed, so equal sizes alone would also hold if neither call had
        // written anything.
        EXPECT_GT(fromMemory.Width, 0u);
        EXPECT_EQ(c.format, fromMemory.ImageFileFormat);
        EXPECT_EQ(c.pixelFormat, fromMemory.Format);
        EXPECT_EQ(D3DRTYPE_TEXTURE, fromMemory.ResourceType);
    }
}

TEST(D3DXInfoInMemory, TheHeaderIsEnough) {
    const std::vector<char> bytes = ReadPicture("infoscreen100.jpg");
    // Keeps the 4096 bytes passed below inside the buffer, and makes sure they are only part of
    // the file.
    ASSERT_GT(bytes.size(), 4096u);
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3D_OK, D3DXGetImageInfoFromFileInMemory(bytes.data(), 4096, &info));
    EXPECT_EQ(1024u, info.Width);
    EXPECT_EQ(700u, info.Height);
}

TEST(D3DXInfoInMemory, RefusesWhatIsNoPicture) {
    D3DXIMAGE_INFO info{};
    const std::vector<char> png = ReadPicture("Kugel00.png");
    const char words[] = "not a picture";
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileInMemory(words, sizeof words, &info));
    // Eight bytes are just the PNG signature; the size comes later, in the IHDR chunk, so a
    // matching signature alone must not be accepted.
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileInMemory(png.data(), 8, &info));
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileInMemory(png.data(), 0, &info));
    // Null pointers are reported as a wrong call, unlike unreadable bytes, which are invalid data.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileInMemory(nullptr, 10, &info));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileInMemory(png.data(), UINT(png.size()), nullptr));
}

}  // namespace
