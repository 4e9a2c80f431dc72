// Comparison of a picture with a committed reference frame at a small
// tolerance. With BRELK_UPDATE_REFERENCES=1 in the environment the picture is
// written as the new reference instead (scripts/update-references).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture of 0xAARRGGBB pixels, row by row from the top.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a PNG; false with a reason in *error.
bool ReadPicture(const std::string& path, Picture* picture, std::string* error);

// Adds a test failure unless the picture matches the reference file: at most
// kReferenceOutliers pixels may differ in a channel by more than
// kReferenceChannelTolerance. A differing picture is saved beside the
// reference as NAME.actual.png for inspection.
void ExpectMatchesReference(const Picture& picture, const std::string& referencePath);

inline constexpr int kReferenceChannelTolerance = 24;
inline constexpr int kReferenceOutliers = 1500;
