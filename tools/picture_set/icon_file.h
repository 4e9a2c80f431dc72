// Windows icon files: one image of 256 colours with a one-bit transparency
// mask, as the program's icon resource holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_set {

// rgba: straight R, G, B, A bytes of a square picture, size * size * 4 of
// them (size at most 255). The colours are reduced to a palette of 256 with
// libimagequant; texels with alpha below one half become transparent.
bool EncodeIcon256(int size, const std::vector<uint8_t>& rgba, std::vector<uint8_t>* ico, std::string* error);

}  // namespace picture_set
