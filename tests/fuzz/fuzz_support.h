// What the fuzz targets share: a stop on a broken promise and one software
// device that lives as long as the process.
#pragma once

#include <cstddef>
#include <cstdint>

#include <d3d9.h>

namespace brelk_fuzz {

// Pictures the targets turn into textures. Larger ones are only read for
// their image information: their textures are made by the same code (decode,
// stretch to powers of two, mip levels), which at larger sizes takes a good
// part of a second per input under the sanitizers and coverage counters. The
// picture set's pictures are loaded whole by the asset and program tests.
constexpr uint64_t kMaxFuzzedTexturePixels = 128ull * 128ull;

// True unless the bytes are a picture of more than kMaxFuzzedTexturePixels.
bool FitsForTexture(const uint8_t* data, size_t size);

// Prints what went wrong and aborts when the condition does not hold.
void Require(bool condition, const char* what);

// The headless 1024 x 768 software device with the states drawing relies on
// and a viewport of 64 x 48 pixels at the top left, created at the first call.
IDirect3DDevice9* SharedDevice();

}  // namespace brelk_fuzz
