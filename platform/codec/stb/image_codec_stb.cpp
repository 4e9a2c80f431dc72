// PNG and JPEG decoding with stb_image, for the browser and Windows builds
// (stb_implementation.cpp compiles it).
#include <cstdint>
#include <cstring>
#include <vector>

#include <stb_image.h>

#include "platform/codec/image_codec.h"
#include "platform/codec/stb/stb_input_checks.h"

namespace platform::codec {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
constexpr int kRgbaChannels = 4;
constexpr int kGreyAlphaChannels = 2;

// The length is compared first, so data shorter than the signature is never read past its end.
bool StartsWith(const uint8_t* data, size_t size, const uint8_t* signature, size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

// The pixel limit is tighter than the two side limits together: 8192 x 2048 is exactly 16,777,216
// pixels and passes, 8192 x 2049 does not.
bool AcceptableSize(int width, int height) {
    return width > 0 && height > 0 && UINT(width) <= kMaxImageSide && UINT(height) <= kMaxImageSide &&
           uint64_t(width) * uint64_t(height) <= kMaxImagePixels;
}

// R, G, B, A bytes become 0xAARRGGBB words.
void CopyRgba(const stbi_uc* rgba, std::vector<uint32_t>* pixels) {
    // The count comes from the destination, so pixels must already have its final size and rgba
    // must hold four bytes for each of them.
    for (size_t i = 0; i < pixels->size(); ++i) {
        const stbi_uc* p = rgba + i * kRgbaChannels;
        (*pixels)[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    }
}

}  // namespace

// The image is emptied before anything is checked, so a refused picture leaves no pixels or sizes
// from the one before.
HRESULT DecodeImage(const uint8_t* data, size_t size, bool headerOnly, DecodedImage* image) {
    ClearImage(image);
    // stb_image takes the length as an int; a larger size would not survive the conversion below.
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        return D3DXERR_INVALIDDATA;
    }
    D3DXIMAGE_FILEFORMAT format = D3DXIFF_PNG;
    // Declared out here because data may come to point into it, and both stb_image calls below
    // read through data.
    std::vector<uint8_t> trimmed;
    if (StartsWith(data, size, kJpegSignature, sizeof kJpegSignature)) {
        format = D3DXIFF_JPG;
        if (!JpegTablesSound(data, size)) {
            return D3DXERR_INVALIDDATA;
        }
    } else if (!StartsWith(data, size, kPngSignature, sizeof kPngSignature)) {
        return D3DXERR_INVALIDDATA;
    } else {
        // This runs for header-only calls too. For a trimmed file, data and size are switched
        // together to the copy, so header and pixels are read from the same bytes.
        switch (CheckPngChunks(data, size, &trimmed)) {
            case PngChunks::Refused:
                return D3DXERR_INVALIDDATA;
            case PngChunks::Trimmed:
                data = trimmed.data();
                size = trimmed.size();
                break;
            case PngChunks::Sound:
                break;
        }
    }
    const int length = int(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The size is judged from the header, before the full decode allocates memory for the pixels.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || !AcceptableSize(width, height)) {
        return D3DXERR_INVALIDDATA;
    }
    image->width = UINT(width);
    image->height = UINT(height);
    image->fileFormat = format;
    // channels is the file's own count: 4 is colour with alpha, 2 is grey with alpha.
    image->hasAlpha = channels == kRgbaChannels || channels == kGreyAlphaChannels;
    if (headerOnly) {
        return D3D_OK;
    }
    // Four channels are requested whatever the file has, so CopyRgba handles one layout; a picture
    // without alpha comes out with alpha 255.
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, kRgbaChannels);
    // The decoded size must match the header's, which the caller is given. Freeing a null result
    // is harmless here.
    if (!rgba || UINT(width) != image->width || UINT(height) != image->height) {
        stbi_image_free(rgba);
        ClearImage(image);
        return D3DXERR_INVALIDDATA;
    }
    // assign reuses the capacity that ClearImage kept, so a reused image need not allocate again
    // for a picture that fits.
    image->pixels.assign(size_t(width) * size_t(height), 0);
    CopyRgba(rgba, &image->pixels);
    stbi_image_free(rgba);
    return D3D_OK;
}

}  // namespace platform::codec
