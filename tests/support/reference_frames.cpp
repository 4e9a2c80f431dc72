/*
 * Compares pictures pixel by pixel with PNG references, or rewrites the references when the
 * environment asks for it. Both tolerances must be exceeded for a failure: a channel difference
 * makes a pixel an outlier, and only too many outliers fail the picture.
 */
#include "tests/support/reference_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/codec/png_file.h"

namespace {

int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Alpha is left out. For 0xFF102030 and 0xFF182010 the differences are red 8, green 0 and blue 32,
// so the result is 32, above the tolerance of 24.
int MaxChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) {
        most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
    }
    return most;
}

bool Updating() {
    const char* update = std::getenv("BRELK_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

// Turns "a/ball.png" into "a/ball.actual.png".
std::string ActualPath(const std::string& referencePath) {
    const size_t dot = referencePath.rfind(".png");
    return referencePath.substr(0, dot) + ".actual.png";
}

}  // namespace

bool ReadPicture(const std::string& path, Picture* picture, std::string* error) {
    return platform::codec::ReadPngFile(path, &picture->pixels, &picture->width, &picture->height, error);
}

void ExpectMatchesReference(const Picture& picture, const std::string& referencePath) {
    std::string error;
    if (Updating()) {
        ASSERT_TRUE(platform::codec::WritePngFile(referencePath, picture.pixels.data(), picture.width, picture.height,
                                                  picture.width, &error))
            << error;
        return;
    }
    Picture expected;
    ASSERT_TRUE(ReadPicture(referencePath, &expected, &error))
        << error << " (scripts/update-references makes the reference pictures)";
    // Equal sizes are required before the loop, which uses one index for both pixel arrays. A
    // failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(picture.width, expected.width) << referencePath;
    ASSERT_EQ(picture.height, expected.height) << referencePath;
    int outliers = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        if (MaxChannelDifference(picture.pixels[i], expected.pixels[i]) > kReferenceChannelTolerance) {
            ++outliers;
        }
    }
    if (outliers > kReferenceOutliers) {
        const std::string actual = ActualPath(referencePath);
        platform::codec::WritePngFile(actual, picture.pixels.data(), picture.width, picture.height, picture.width,
                                      &error);
        ADD_FAILURE() << referencePath << ": " << outliers << " pixels differ by more than "
                      << kReferenceChannelTolerance << " levels; this picture is saved as " << actual;
    }
}
