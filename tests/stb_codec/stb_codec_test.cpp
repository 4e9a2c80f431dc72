// The browser build's decoder: pictures stb_image would mishandle are refused
// or trimmed first, and ordinary pictures still decode as before.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "platform/codec/image_codec.h"
#include "platform/codec/stb/stb_input_checks.h"

namespace {

using platform::codec::CheckPngChunks;
using platform::codec::DecodedImage;
using platform::codec::DecodeImage;
using platform::codec::PngChunks;

constexpr int kWidth = 5;
constexpr int kHeight = 3;

// A small picture with every channel and the alpha varying, as R, G, B, A bytes.
std::vector<uint8_t> PictureBytes() {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        rgba.insert(rgba.end(), {uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 5 + 40), uint8_t(i * 16 + 15)});
    }
    return rgba;
}

void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::vector<uint8_t> Png() {
    std::vector<uint8_t> file;
    const std::vector<uint8_t> rgba = PictureBytes();
    EXPECT_NE(0, stbi_write_png_to_func(Append, &file, kWidth, kHeight, 4, rgba.data(), kWidth * 4));
    return file;
}

std::vector<uint8_t> Jpeg() {
    std::vector<uint8_t> file;
    const std::vector<uint8_t> rgba = PictureBytes();
    EXPECT_NE(0, stbi_write_jpg_to_func(Append, &file, kWidth, kHeight, 4, rgba.data(), 90));
    return file;
}

size_t Find(const std::vector<uint8_t>& file, const std::vector<uint8_t>& pattern) {
    for (size_t i = 0; i + pattern.size() <= file.size(); ++i) {
        if (std::memcmp(file.data() + i, pattern.data(), pattern.size()) == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "pattern not in the file";
    return 0;
}

HRESULT Decode(const std::vector<uint8_t>& file, bool headerOnly, DecodedImage* image) {
    return DecodeImage(file.data(), file.size(), headerOnly, image);
}

TEST(StbCodec, PngDecodesToItsPixels) {
    DecodedImage image;
    ASSERT_EQ(D3D_OK, Decode(Png(), false, &image));
    ASSERT_EQ(UINT(kWidth), image.width);
    ASSERT_EQ(UINT(kHeight), image.height);
    const std::vector<uint8_t> rgba = PictureBytes();
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        EXPECT_EQ(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], image.pixels[i]) << i;
    }
}

// Empty image-data chunks carry nothing: with one before the picture's data
// and one after it the pixels are the same.
TEST(StbCodec, EmptyImageDataChunksChangeNothing) {
    const std::vector<uint8_t> plain = Png();
    std::vector<uint8_t> padded = plain;
    const std::vector<uint8_t> emptyChunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    const size_t data = Find(padded, {'I', 'D', 'A', 'T'}) - 4;
    const size_t end = Find(padded, {'I', 'E', 'N', 'D'}) - 4;
    padded.insert(padded.begin() + long(end), emptyChunk.begin(), emptyChunk.end());
    padded.insert(padded.begin() + long(data), emptyChunk.begin(), emptyChunk.end());

    DecodedImage expected;
    ASSERT_EQ(D3D_OK, Decode(plain, false, &expected));
    DecodedImage image;
    ASSERT_EQ(D3D_OK, Decode(padded, false, &image));
    EXPECT_EQ(expected.pixels, image.pixels);
    EXPECT_TRUE(image.hasAlpha);
}

TEST(StbCodec, JpegDecodesToAnOpaquePictureOfItsSize) {
    DecodedImage image;
    ASSERT_EQ(D3D_OK, Decode(Jpeg(), false, &image));
    ASSERT_EQ(UINT(kWidth), image.width);
    ASSERT_EQ(UINT(kHeight), image.height);
    EXPECT_EQ(0xFF000000u, image.pixels[0] & 0xFF000000u);
}

// A Huffman table may hold at most 256 codes; one declaring 258 is refused
// before the decoder fills its tables.
TEST(StbCodec, HuffmanTableWithTooManyCodesIsRefused) {
    std::vector<uint8_t> file = Jpeg();
    const size_t segment = Find(file, {0xFF, 0xC4});
    const size_t table = segment + 5;  // after marker, length and class: the sixteen counts
    for (int i = 0; i < 16; ++i) {
        file[table + size_t(i)] = 0;
    }
    file[table + 14] = 3;
    file[table + 15] = 255;
    // The segment ends with this one table: length, class, counts, 258 values.
    constexpr int kLength = 2 + 17 + 258;
    file[segment + 2] = uint8_t(kLength >> 8);
    file[segment + 3] = uint8_t(kLength & 0xFF);
    DecodedImage image;
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(file, true, &image));
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(file, false, &image));
    EXPECT_EQ(0u, image.width);
}

// A scan whose components name Huffman tables that no segment defined would
// be decoded with whatever memory held; such a file is refused.
TEST(StbCodec, ScanWithAnUndefinedHuffmanTableIsRefused) {
    std::vector<uint8_t> file = Jpeg();
    const size_t scan = Find(file, {0xFF, 0xDA});
    const int components = file[scan + 4];
    ASSERT_GT(components, 0);
    for (int i = 0; i < components; ++i) {
        file[scan + 6 + 2 * size_t(i)] = 0x33;  // DC and AC table 3: never defined
    }
    DecodedImage image;
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(file, false, &image));
    EXPECT_TRUE(image.pixels.empty());
}

void SetLength(std::vector<uint8_t>* file, size_t chunk, uint32_t length) {
    for (int i = 0; i < 4; ++i) {
        (*file)[chunk + size_t(i)] = uint8_t(length >> (24 - 8 * i));
    }
}

// A chunk that claims more bytes than the file has left makes stb_image
// allocate what it claims before finding out; it is refused from the chunk
// list. A file cut inside the end chunk's CRC, which stb_image never reads,
// still decodes.
TEST(StbCodec, ChunksClaimingMoreThanTheFileHoldsAreRefused) {
    const std::vector<uint8_t> plain = Png();
    std::vector<uint8_t> copy;
    EXPECT_EQ(PngChunks::Sound, CheckPngChunks(plain.data(), plain.size(), &copy));

    std::vector<uint8_t> huge = plain;
    SetLength(&huge, Find(huge, {'I', 'D', 'A', 'T'}) - 4, 0x7FFFFFF0u);
    EXPECT_EQ(PngChunks::Refused, CheckPngChunks(huge.data(), huge.size(), &copy));
    DecodedImage image;
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(huge, true, &image));

    // The file ends right after the picture's data: a length of exactly the
    // bytes left passes, one more is refused.
    std::vector<uint8_t> ending = plain;
    const size_t data = Find(ending, {'I', 'D', 'A', 'T'}) - 4;
    const uint32_t dataLength = uint32_t(ending[data]) << 24 | uint32_t(ending[data + 1]) << 16 |
                                uint32_t(ending[data + 2]) << 8 | ending[data + 3];
    ending.resize(data + 8 + dataLength);
    EXPECT_EQ(PngChunks::Sound, CheckPngChunks(ending.data(), ending.size(), &copy));
    SetLength(&ending, data, dataLength + 1);
    EXPECT_EQ(PngChunks::Refused, CheckPngChunks(ending.data(), ending.size(), &copy));

    // stb_image stops at the end chunk: neither its CRC nor anything after
    // it is read, so a cut CRC or a claim beyond the end there is no fault.
    std::vector<uint8_t> cut = plain;
    cut.resize(cut.size() - 2);
    EXPECT_EQ(PngChunks::Sound, CheckPngChunks(cut.data(), cut.size(), &copy));
    EXPECT_EQ(D3D_OK, Decode(cut, false, &image));
    std::vector<uint8_t> trailing = plain;
    trailing.insert(trailing.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'j', 'u', 'n', 'k'});
    EXPECT_EQ(PngChunks::Sound, CheckPngChunks(trailing.data(), trailing.size(), &copy));
    EXPECT_EQ(D3D_OK, Decode(trailing, false, &image));
}

// The header of a baseline JPEG of the given size, nothing after it.
std::vector<uint8_t> JpegHeader(int width, int height) {
    return {
        0xFF,           0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
        uint8_t(width), 0x01, 0x01, 0x11, 0x00};
}

TEST(StbCodec, PicturesBeyondSixteenMillionPixelsAreRefusedFromTheHeader) {
    struct Case {
        int width;
        int height;
        HRESULT result;
    };
    const Case cases[] = {{4096, 4096, D3D_OK},
                          {4097, 4096, D3DXERR_INVALIDDATA},
                          {5376, 7936, D3DXERR_INVALIDDATA},
                          {8192, 2048, D3D_OK},
                          {8193, 16, D3DXERR_INVALIDDATA}};
    for (const Case& c : cases) {
        DecodedImage image;
        EXPECT_EQ(c.result, Decode(JpegHeader(c.width, c.height), true, &image)) << c.width << " x " << c.height;
    }
}

// The checks refuse nothing stb_image decodes well: every picture of the
// program and every kind of PNG and JPEG among the fuzz seeds (progressive,
// grey, 4:4:4, palette, interlaced, 16-bit) still decodes.
TEST(StbCodec, EveryCommittedPictureStillDecodes) {
    int decoded = 0;
    for (const char* folder : {BRELK_GRAPHICS_DIR, BRELK_PICTURE_SEEDS_DIR}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".png" && extension != ".jpg") {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            DecodedImage image;
            EXPECT_EQ(D3D_OK, Decode(file, false, &image)) << entry.path();
            EXPECT_EQ(size_t(image.width) * image.height, image.pixels.size()) << entry.path();
            ++decoded;
        }
    }
    EXPECT_GT(decoded, 50);
}

}  // namespace
