// The texture pictures' stretch and halving: their rounding worked out by
// hand on every path, and the SSE2 and AVX2 rows giving the plain loops'
// texels on awkward sizes (one texel, odd widths, widths that are no
// multiple of the lanes).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/picture_filter.h"

namespace {

using platform::graphics::FilterLanes;
using platform::graphics::Picture;
using platform::graphics::UINT;

// The lanes this processor offers, plain first.
std::vector<FilterLanes> AvailablePaths() {
    std::vector<FilterLanes> paths;
    for (FilterLanes path : {FilterLanes::Plain, FilterLanes::Sse2, FilterLanes::Avx2}) {
        if (int(path) <= int(platform::graphics::BestFilterLanes())) {
            paths.push_back(path);
        }
    }
    return paths;
}

std::string PathName(FilterLanes path) {
    const char* names[] = {"plain", "SSE2", "AVX2"};
    return names[int(path)];
}

UINT NextPowerOfTwo(UINT value) {
    UINT power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

// Texels of every value, the same for the same picture number.
Picture Noise(UINT width, UINT height, uint32_t pictureNumber) {
    std::mt19937 random(pictureNumber);
    Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
    for (uint32_t& texel : picture.texels) {
        texel = uint32_t(random());
    }
    return picture;
}

// One grey-and-alpha texel per value: every channel the value.
Picture Column(const std::vector<uint32_t>& values, UINT width) {
    Picture picture{width, UINT(values.size()), {}};
    for (uint32_t value : values) {
        for (UINT x = 0; x < width; ++x) {
            picture.texels.push_back(value * 0x01010101u);
        }
    }
    return picture;
}

TEST(PictureFilter, RowBlendsRoundHalvesUpOnEveryPath) {
    // Three rows stretched to four: rows 1 and 2 sample 0.625 and 0.375 of
    // the way to the next row. 100 + 4 * 0.625 = 102.5 rounds up to 103,
    // 104 - 4 * 0.625 = 101.5 up to 102, and 104 + 3 * 0.375 = 105.125 down
    // to 105. Nine texels a row: whole lanes and a rest.
    const Picture source = Column({100, 104, 107}, 9);
    const Picture falling = Column({104, 100, 103}, 9);
    const Picture expected = Column({100, 103, 105, 107}, 9);
    const Picture expectedFalling = Column({104, 102, 101, 103}, 9);
    for (FilterLanes path : AvailablePaths()) {
        Picture out;
        platform::graphics::StretchPicture(source, 9, 4, path, &out);
        EXPECT_EQ(expected.texels, out.texels) << PathName(path);
        platform::graphics::StretchPicture(falling, 9, 4, path, &out);
        EXPECT_EQ(expectedFalling.texels, out.texels) << PathName(path);
    }
}

TEST(PictureFilter, HalvingRoundsMeansHalvesUpOnEveryPath) {
    // Blocks of 0, 0, 1, 1 (mean 0.5) give 1; 0, 0, 0, 1 (0.25) give 0; and
    // 255 four times stays 255. Eighteen texels a row: nine targets, whole
    // lanes and a rest.
    Picture source{18, 2, std::vector<uint32_t>(36)};
    Picture expected{9, 1, std::vector<uint32_t>(9)};
    for (UINT x = 0; x < 9; ++x) {
        const UINT kind = x % 3;
        const uint32_t top[] = {0x00000000u, 0x00000000u, 0xFFFFFFFFu};
        const uint32_t bottom[] = {0x01010101u, 0x00000000u, 0xFFFFFFFFu};
        const uint32_t bottomRight[] = {0x01010101u, 0x01010101u, 0xFFFFFFFFu};
        const uint32_t means[] = {0x01010101u, 0x00000000u, 0xFFFFFFFFu};
        source.texels[2 * x] = source.texels[2 * x + 1] = top[kind];
        source.texels[18 + 2 * x] = bottom[kind];
        source.texels[18 + 2 * x + 1] = bottomRight[kind];
        expected.texels[x] = means[kind];
    }
    for (FilterLanes path : AvailablePaths()) {
        Picture out;
        platform::graphics::HalvePicture(source, path, &out);
        EXPECT_EQ(expected.texels, out.texels) << PathName(path);
    }
}

struct SizeCase {
    UINT width;
    UINT height;
};

TEST(PictureFilter, VectorPathsGiveThePlainTexels) {
    const SizeCase sizes[] = {{1, 1},   {1, 7},   {7, 1},   {2, 3},   {3, 5},    {5, 3},    {9, 9},
                              {13, 11}, {17, 33}, {31, 70}, {64, 45}, {100, 76}, {220, 64}, {1024, 700}};
    uint32_t pictureNumber = 1;
    for (const SizeCase& size : sizes) {
        const Picture source = Noise(size.width, size.height, pictureNumber++);
        const UINT width = NextPowerOfTwo(size.width);
        const UINT height = NextPowerOfTwo(size.height);
        // Both sides, rows only (the width kept), and odd sizes (weights
        // that need all their bits).
        const SizeCase targets[] = {{width, height},
                                    {size.width, height},
                                    {width, size.height},
                                    {size.width, 2 * size.height + 1},
                                    {2 * size.width + 1, height}};
        for (const SizeCase& target : targets) {
            Picture plain;
            platform::graphics::StretchPicture(source, target.width, target.height, FilterLanes::Plain, &plain);
            Picture halfPlain;
            platform::graphics::HalvePicture(plain, FilterLanes::Plain, &halfPlain);
            Picture halfSource;
            platform::graphics::HalvePicture(source, FilterLanes::Plain, &halfSource);
            for (FilterLanes path : AvailablePaths()) {
                const std::string name = PathName(path) + " " + std::to_string(size.width) + " x " +
                                         std::to_string(size.height) + " to " + std::to_string(target.width) + " x " +
                                         std::to_string(target.height);
                // The buffers come in dirty and too large, as they are reused.
                Picture out = Noise(40, 40, 99);
                platform::graphics::StretchPicture(source, target.width, target.height, path, &out);
                ASSERT_EQ(plain.width, out.width) << name;
                ASSERT_EQ(plain.height, out.height) << name;
                EXPECT_TRUE(plain.texels == out.texels) << name;
                Picture half = Noise(40, 40, 98);
                platform::graphics::HalvePicture(out, path, &half);
                EXPECT_EQ(halfPlain.width, half.width) << name;
                EXPECT_EQ(halfPlain.height, half.height) << name;
                EXPECT_TRUE(halfPlain.texels == half.texels) << name;
                platform::graphics::HalvePicture(source, path, &half);
                EXPECT_TRUE(halfSource.texels == half.texels) << name << " halved";
            }
        }
    }
}

}  // namespace
