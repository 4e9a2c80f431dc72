// What the fuzz targets share: a stop on a broken promise and one software
// device that lives as long as the process.
#pragma once

#include <cstddef>
#include <cstdint>

#include <d3d9.h>

namespace brelk_fuzz {

// Pictures the targets turn into textures: the fonts' glyph pictures and the
// sprite frames fit. Larger ones are only read for their image information:
// their textures are made by the same code, which at those sizes takes a
// large part of a second per input under the sanitizers. The picture set's
// large pictures are loaded whole by the asset and program tests.
constexpr uint64_t kMaxFuzzedTexturePixels = 512ull * 512ull;

// True unless the bytes are a picture of more than kMaxFuzzedTexturePixels.
bool FitsForTexture(const uint8_t* data, size_t size);

// Prints what went wrong and aborts when the condition does not hold.
void Require(bool condition, const char* what);

// The headless 1024 x 768 software device with the states drawing relies on,
// created at the first call.
IDirect3DDevice9* SharedDevice();

}  // namespace brelk_fuzz
