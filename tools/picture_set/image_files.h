// Encoding pictures as PNG (libpng, strongest compression, no time stamp) and
// JPEG (libjpeg, fixed quality, no chroma subsampling so small text stays sharp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_set {

// rgba: straight R, G, B, A bytes, width * height * 4 of them.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>* png, std::string* error);
// The alpha channel is dropped; JPEG pictures are opaque.
bool EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality, std::vector<uint8_t>* jpeg,
                std::string* error);

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace picture_set
