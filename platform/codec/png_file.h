// PNG files of the window layer: the window icon it reads and the screenshots
// of the headless backend it writes. libpng does the coding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::codec {

// Reads a PNG as 0xAARRGGBB pixels. False with a reason in *error for a
// missing, unreadable or absurdly large file.
bool ReadPngFile(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error);

// Writes 0xAARRGGBB pixels (pitch in pixels) as an opaque RGB PNG: what a
// window shows has no transparency.
bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height, int pitchPixels,
                  std::string* error);

}  // namespace platform::codec
