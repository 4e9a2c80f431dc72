// Pictures decoded ahead on worker threads, only those on the loader's list:
// what a loader takes is the
// texture levels it would have made itself (the tests wait until the workers
// are done, so that they have made everything), a corrupt file gives the
// decoder's error, a file changed after a worker read it or a request for
// other texels is left to the loader, and the D3DX textures of a folder are
// the same with and without the workers.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec/image_codec.h"
#include "platform/graphics/picture_prefetch.h"
#include "platform/graphics/texture_levels.h"
#include "tests/platform/graphics/test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace graphics_test;
using platform::graphics::PicturePrefetch;
using platform::graphics::PreparedPicture;
using platform::graphics::TextureRequest;

// The request the sprite loader makes.
const TextureRequest kSpriteRequest{D3DX_DEFAULT,    D3DX_DEFAULT,    D3DX_DEFAULT,       0,
                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, 0};

struct PictureFile {
    const char* name;
    int width;
    int height;
};

// Sizes that round up on one side, on both and on neither, and one texel.
constexpr PictureFile kPictures[] = {
    {"a.png", 5, 3}, {"b.png", 220, 64}, {"c.png", 1, 1}, {"d.png", 64, 33}, {"e.png", 16, 16}};

std::vector<uint32_t> Texels(int width, int height, uint32_t pictureNumber) {
    std::vector<uint32_t> texels(size_t(width) * height);
    uint32_t value = pictureNumber * 2654435761u + 1;
    for (uint32_t& texel : texels) {
        value = value * 1664525u + 1013904223u;
        texel = value;
    }
    return texels;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    const std::string text = ReadWholeFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The levels the loader makes itself from the file's bytes.
std::vector<uint32_t> OwnLevels(const std::vector<uint8_t>& bytes, const TextureRequest& request) {
    platform::codec::DecodedImage image;
    EXPECT_EQ(D3D_OK, platform::codec::DecodeImage(bytes.data(), bytes.size(), false, &image));
    const UINT width = platform::graphics::ChosenSize(request.width, image.width);
    const UINT height = platform::graphics::ChosenSize(request.height, image.height);
    std::vector<uint32_t> texels;
    platform::graphics::MakeLevels(&image, request, platform::graphics::ChosenLevels(request.mipLevels, width, height),
                                   [&](UINT, const platform::graphics::Picture& level) {
                                       texels.insert(texels.end(), level.texels.begin(), level.texels.end());
                                       return true;
                                   });
    return texels;
}

// Every level of a texture, level 0 first.
std::vector<uint32_t> TextureTexels(IDirect3DTexture9* texture) {
    std::vector<uint32_t> texels;
    for (DWORD i = 0; i < texture->GetLevelCount(); ++i) {
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->GetLevelDesc(i, &desc));
        EXPECT_EQ(D3D_OK, texture->LockRect(i, &locked, nullptr, D3DLOCK_READONLY));
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
            texels.insert(texels.end(), row, row + desc.Width);
        }
        texture->UnlockRect(i);
    }
    return texels;
}

class PicturePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        uint32_t pictureNumber = 1;
        for (const PictureFile& picture : kPictures) {
            Save(picture.name, Texels(picture.width, picture.height, pictureNumber++), picture.width, picture.height);
        }
    }

    void TearDown() override {
        PicturePrefetch::Shared().End();
        PicturePrefetch::Shared().SetEnabled(true);
    }

    // The folder's files of these names.
    std::vector<std::string> Files(const std::vector<std::string>& names) const {
        std::vector<std::string> files;
        for (const std::string& name : names) {
            files.push_back(dir.File(name));
        }
        return files;
    }
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> names;
        for (const PictureFile& picture : kPictures) {
            names.push_back(picture.name);
        }
        return Files(names);
    }

    void Save(const std::string& name, const std::vector<uint32_t>& texels, int width, int height) {
        std::string error;
        ASSERT_TRUE(platform::SavePixelsPNG(texels.data(), width, height, dir.File(name), &error)) << error;
    }

    // The D3DX texture of a file as the sprite loader asks for it.
    std::vector<uint32_t> Loaded(const std::string& name, HRESULT expected = D3D_OK) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(expected,
                  D3DXCreateTextureFromFileExA(test.device, dir.File(name).c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                               D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture))
            << name;
        if (!texture) {
            return {};
        }
        std::vector<uint32_t> texels = TextureTexels(texture);
        texture->Release();
        return texels;
    }

    TempDir dir;
    TestDevice test;
};

TEST_F(PicturePrefetchTest, TakesTheLevelsTheLoaderWouldMakeAndTheDecodersErrors) {
    const std::string corrupt = dir.File("f.png");
    {
        std::vector<uint8_t> bytes = Bytes(dir.File("e.png"));
        bytes.resize(bytes.size() / 2);
        std::ofstream(corrupt, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    PicturePrefetch prefetch(2);
    prefetch.Expect(Files({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}));
    PreparedPicture picture;
    // Nothing is made for the first picture asked for; the rest are made then.
    EXPECT_FALSE(prefetch.Take(dir.File("a.png"), Bytes(dir.File("a.png")), kSpriteRequest, &picture));
    prefetch.WaitUntilIdle();
    for (const PictureFile& file : kPictures) {
        if (std::string(file.name) == "a.png") {
            continue;
        }
        const std::vector<uint8_t> bytes = Bytes(dir.File(file.name));
        ASSERT_TRUE(prefetch.Take(dir.File(file.name), bytes, kSpriteRequest, &picture)) << file.name;
        EXPECT_EQ(D3D_OK, picture.decoded) << file.name;
        EXPECT_EQ(UINT(file.width), picture.header.width) << file.name;
        EXPECT_EQ(UINT(file.height), picture.header.height) << file.name;
        EXPECT_TRUE(OwnLevels(bytes, kSpriteRequest) == picture.texels) << file.name;
        prefetch.Recycle(std::move(picture.texels));
    }
    ASSERT_TRUE(prefetch.Take(corrupt, Bytes(corrupt), kSpriteRequest, &picture));
    EXPECT_EQ(D3DXERR_INVALIDDATA, picture.decoded);
    // Taken once: the next request for the same file finds nothing made.
    EXPECT_FALSE(prefetch.Take(dir.File("b.png"), Bytes(dir.File("b.png")), kSpriteRequest, &picture));
}

TEST_F(PicturePrefetchTest, OtherBytesOrOtherTexelsAreLeftToTheLoader) {
    PicturePrefetch prefetch(2);
    prefetch.Expect(Files({"a.png", "b.png", "d.png", "e.png"}));
    PreparedPicture picture;
    EXPECT_FALSE(prefetch.Take(dir.File("a.png"), Bytes(dir.File("a.png")), kSpriteRequest, &picture));
    prefetch.WaitUntilIdle();
    std::vector<uint8_t> changed = Bytes(dir.File("b.png"));
    changed.back() ^= 1;
    EXPECT_FALSE(prefetch.Take(dir.File("b.png"), changed, kSpriteRequest, &picture));
    TextureRequest unstretched = kSpriteRequest;
    unstretched.width = D3DX_DEFAULT_NONPOW2;
    EXPECT_FALSE(prefetch.Take(dir.File("d.png"), Bytes(dir.File("d.png")), unstretched, &picture));
    TextureRequest keyed = kSpriteRequest;
    keyed.colorKey = 0xFF000000u;
    EXPECT_FALSE(prefetch.Take(dir.File("e.png"), Bytes(dir.File("e.png")), keyed, &picture));
}

// Only the listed files are read, largest first (the list's order for files
// of one size), at most kMaxAhead at a time; a name the loader asks for drops what was made for
// the names it passed; a name off the list changes nothing; the end drops
// the rest.
TEST_F(PicturePrefetchTest, ReadsOnlyTheListAFewAheadOfTheLoaderAndDropsWhatItPasses) {
    const size_t ahead = PicturePrefetch::kMaxAhead;
    std::vector<std::string> names;
    for (size_t i = 0; i < ahead + 4; ++i) {
        names.push_back("list" + std::to_string(10 + i) + ".png");
        Save(names.back(), Texels(4, 4, 7), 4, 4);  // one size: taken in the list's order
    }
    Save("extra.png", Texels(64, 64, 99), 64, 64);  // in the folder, not on the list
    PicturePrefetch prefetch(3);
    prefetch.Expect(Files(names));
    PreparedPicture picture;
    // Nothing is read before the list's first load.
    EXPECT_TRUE(prefetch.FilesRead().empty());
    EXPECT_EQ(0u, prefetch.Held());

    EXPECT_FALSE(prefetch.Take(dir.File(names[0]), Bytes(dir.File(names[0])), kSpriteRequest, &picture));
    prefetch.WaitUntilIdle();
    std::vector<std::string> read = prefetch.FilesRead();
    std::sort(read.begin(), read.end());  // the workers begin them in any order
    EXPECT_EQ(Files(std::vector<std::string>(names.begin() + 1, names.begin() + 1 + ahead)), read);
    EXPECT_EQ(ahead, prefetch.Held());

    // A name off the list: nothing is made for it, nothing is dropped.
    EXPECT_FALSE(prefetch.Take(dir.File("extra.png"), Bytes(dir.File("extra.png")), kSpriteRequest, &picture));
    EXPECT_EQ(ahead, prefetch.Held());

    // The loader skips names 1 to 3: they go, and the rest of the list comes in.
    ASSERT_TRUE(prefetch.Take(dir.File(names[4]), Bytes(dir.File(names[4])), kSpriteRequest, &picture));
    prefetch.WaitUntilIdle();
    EXPECT_EQ(names.size() - 5, prefetch.Held());
    EXPECT_EQ(names.size() - 1, prefetch.FilesRead().size());

    prefetch.End();
    EXPECT_EQ(0u, prefetch.Held());
    EXPECT_FALSE(prefetch.Take(dir.File(names[5]), Bytes(dir.File(names[5])), kSpriteRequest, &picture));
    read = prefetch.FilesRead();
    EXPECT_EQ(read.end(), std::find(read.begin(), read.end(), dir.File("extra.png")));
    EXPECT_EQ(read.end(), std::find(read.begin(), read.end(), dir.File(names[0])));
}

// The largest files of the list are begun first.
TEST_F(PicturePrefetchTest, BeginsTheLargestFilesFirst) {
    Save("big.png", Texels(300, 200, 5), 300, 200);
    PicturePrefetch prefetch(1);
    prefetch.Expect(Files({"a.png", "c.png", "e.png", "big.png", "b.png"}));
    PreparedPicture picture;
    EXPECT_FALSE(prefetch.Take(dir.File("a.png"), Bytes(dir.File("a.png")), kSpriteRequest, &picture));
    prefetch.WaitUntilIdle();
    EXPECT_EQ(Files({"big.png", "b.png", "e.png", "c.png"}), prefetch.FilesRead());
}

// A worker that runs out of memory leaves its picture to the loader; the
// other pictures are made as before.
TEST_F(PicturePrefetchTest, AWorkersFailureLeavesThePictureToTheLoader) {
    const std::string failing = dir.File("b.png");
    PicturePrefetch prefetch(2, [&](const std::string& name, const TextureRequest& request, std::vector<uint8_t>* bytes,
                                    PreparedPicture* picture) {
        if (name == failing) {
            throw std::bad_alloc();
        }
        platform::graphics::PreparePicture(name, request, bytes, picture);
    });
    prefetch.Expect(Files({"a.png", "b.png", "c.png"}));
    PreparedPicture picture;
    EXPECT_FALSE(prefetch.Take(dir.File("a.png"), Bytes(dir.File("a.png")), kSpriteRequest, &picture));
    prefetch.WaitUntilIdle();
    EXPECT_FALSE(prefetch.Take(failing, Bytes(failing), kSpriteRequest, &picture));
    const std::vector<uint8_t> bytes = Bytes(dir.File("c.png"));
    ASSERT_TRUE(prefetch.Take(dir.File("c.png"), bytes, kSpriteRequest, &picture));
    EXPECT_TRUE(OwnLevels(bytes, kSpriteRequest) == picture.texels);
}

TEST_F(PicturePrefetchTest, FolderGivesTheSameTexturesWithAndWithoutWorkers) {
    PicturePrefetch::Shared().SetEnabled(false);
    std::vector<std::vector<uint32_t>> alone;
    for (const PictureFile& file : kPictures) {
        alone.push_back(Loaded(file.name));
    }
    PicturePrefetch::Shared().SetEnabled(true);
    PicturePrefetch::Shared().Expect(AllFiles());
    // Some made by the workers, some left to the loader as it asks for them.
    for (size_t i = 0; i < std::size(kPictures); ++i) {
        EXPECT_TRUE(alone[i] == Loaded(kPictures[i].name)) << kPictures[i].name;
    }
    // All made by the workers.
    PicturePrefetch::Shared().Expect(AllFiles());
    Loaded("a.png");
    PicturePrefetch::Shared().WaitUntilIdle();
    for (size_t i = 1; i < std::size(kPictures); ++i) {
        EXPECT_TRUE(alone[i] == Loaded(kPictures[i].name)) << kPictures[i].name;
    }
}

TEST_F(PicturePrefetchTest, FileRewrittenWhileTheWorkersRunGivesItsNewTexels) {
    PicturePrefetch::Shared().Expect(AllFiles());
    Loaded("a.png");  // the workers start on the rest of the folder
    // Whether a worker read the old file, a half-written one or the new one,
    // the texture is the new picture's.
    Save("c.png", {0xFF00FF00u}, 1, 1);
    EXPECT_EQ(std::vector<uint32_t>{0xFF00FF00u}, Loaded("c.png"));
}

}  // namespace
