// Pictures in and out: PNG and JPEG decoding into 0xAARRGGBB pixels, and PNG
// writing. The desktop builds code with libpng and libjpeg-turbo
// (image_codec.cpp), the browser build with stb_image (image_codec_stb.cpp).
// The Windows build decodes with stb_image too, against MinGW-w64's d3dx9.h
// (hence <d3dx9.h>: in the other builds that is our own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <d3dx9.h>

namespace platform::codec {

// Larger pictures are refused from their header, before any allocation: at
// most 8192 pixels a side and 16 M pixels (a 64 MB texture) in all. A few
// hundred bytes of JPEG or PNG can describe far larger pictures.
constexpr UINT kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = 4096ull * 4096ull;

struct DecodedImage {
    UINT width = 0;
    UINT height = 0;
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_PNG;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;  // empty when only the header was read
};

// Empties *image for the next picture, keeping the memory of its pixels, so
// that a decoder reusing one image allocates no fresh buffer.
inline void ClearImage(DecodedImage* image) {
    std::vector<uint32_t> pixels = std::move(image->pixels);
    pixels.clear();
    *image = DecodedImage{};
    image->pixels = std::move(pixels);
}

// The format is told by the data's signature, not by a file name.
// D3DXERR_INVALIDDATA for anything that is not a complete PNG or JPEG picture
// of at most kMaxImageSide pixels a side and kMaxImagePixels in all.
HRESULT DecodeImage(const uint8_t* data, size_t size, bool headerOnly, DecodedImage* image);

// Reads a whole file under its Windows-style name. D3DERR_NOTFOUND when it
// cannot be opened, D3DXERR_INVALIDDATA when it cannot be read.
HRESULT ReadWholeFile(const char* name, std::vector<uint8_t>* bytes);

bool WritePng(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error);

}  // namespace platform::codec
