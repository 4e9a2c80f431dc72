// Pictures in and out for the browser build: stb_image decodes PNG and JPEG,
// stb_image_write writes PNG (stb_implementation.cpp compiles both).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/codec/stb/stb_input_checks.h"
#include "platform/file.h"
#include "platform/graphics/image_codec.h"
#include "platform/graphics_platform.h"

namespace platform::graphics {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
constexpr int kRgbaChannels = 4;
constexpr int kGreyAlphaChannels = 2;

bool StartsWith(const uint8_t* data, size_t size, const uint8_t* signature, size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

bool AcceptableSize(int width, int height) {
    return width > 0 && height > 0 && UINT(width) <= kMaxImageSide && UINT(height) <= kMaxImageSide &&
           uint64_t(width) * uint64_t(height) <= kMaxImagePixels;
}

// R, G, B, A bytes become 0xAARRGGBB words.
void CopyRgba(const stbi_uc* rgba, std::vector<uint32_t>* pixels) {
    for (size_t i = 0; i < pixels->size(); ++i) {
        const stbi_uc* p = rgba + i * kRgbaChannels;
        (*pixels)[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    }
}

struct FileSink {
    FILE* file = nullptr;
    bool failed = false;
};

void WriteToFile(void* context, void* data, int size) {
    FileSink* sink = static_cast<FileSink*>(context);
    if (size > 0 && std::fwrite(data, 1, size_t(size), sink->file) != size_t(size)) {
        sink->failed = true;
    }
}

}  // namespace

HRESULT DecodeImage(const uint8_t* data, size_t size, bool headerOnly, DecodedImage* image) {
    *image = DecodedImage{};
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        return D3DXERR_INVALIDDATA;
    }
    D3DXIMAGE_FILEFORMAT format = D3DXIFF_PNG;
    std::vector<uint8_t> trimmed;
    if (StartsWith(data, size, kJpegSignature, sizeof kJpegSignature)) {
        format = D3DXIFF_JPG;
        if (!JpegTablesSound(data, size)) {
            return D3DXERR_INVALIDDATA;
        }
    } else if (!StartsWith(data, size, kPngSignature, sizeof kPngSignature)) {
        return D3DXERR_INVALIDDATA;
    } else {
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
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || !AcceptableSize(width, height)) {
        return D3DXERR_INVALIDDATA;
    }
    image->width = UINT(width);
    image->height = UINT(height);
    image->fileFormat = format;
    image->hasAlpha = channels == kRgbaChannels || channels == kGreyAlphaChannels;
    if (headerOnly) {
        return D3D_OK;
    }
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, kRgbaChannels);
    if (!rgba || UINT(width) != image->width || UINT(height) != image->height) {
        stbi_image_free(rgba);
        *image = DecodedImage{};
        return D3DXERR_INVALIDDATA;
    }
    image->pixels.assign(size_t(width) * size_t(height), 0);
    CopyRgba(rgba, &image->pixels);
    stbi_image_free(rgba);
    return D3D_OK;
}

bool WritePng(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error) {
    if (!pixels || width <= 0 || height <= 0) {
        if (error) {
            *error = "no picture to save";
        }
        return false;
    }
    std::vector<stbi_uc> rgba(size_t(width) * size_t(height) * kRgbaChannels);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        rgba[i * kRgbaChannels + 0] = stbi_uc(pixels[i] >> 16);
        rgba[i * kRgbaChannels + 1] = stbi_uc(pixels[i] >> 8);
        rgba[i * kRgbaChannels + 2] = stbi_uc(pixels[i]);
        rgba[i * kRgbaChannels + 3] = stbi_uc(pixels[i] >> 24);
    }
    const std::string native = NativePath(path);
    FileSink sink;
    sink.file = std::fopen(native.c_str(), "wb");
    if (!sink.file) {
        if (error) {
            *error = "cannot write " + native;
        }
        return false;
    }
    const int encoded =
        stbi_write_png_to_func(WriteToFile, &sink, width, height, kRgbaChannels, rgba.data(), width * kRgbaChannels);
    const bool written = encoded != 0 && !sink.failed;
    const bool closed = std::fclose(sink.file) == 0;
    if ((!written || !closed) && error) {
        *error = "cannot write " + native;
    }
    return written && closed;
}

}  // namespace platform::graphics

namespace platform {

bool SavePixelsPNG(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error) {
    return graphics::WritePng(pixels, width, height, path, error);
}

}  // namespace platform
