// Pictures in and out for the browser build: stb_image decodes PNG and JPEG,
// stb_image_write writes PNG (stb_implementation.cpp compiles both).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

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

// This release of stb_image trusts two things in a file that it should not:
// the number of codes a JPEG Huffman table declares (beyond 256 it writes
// past its tables), and the first PNG image-data chunk being non-empty (an
// empty one has it copy zero bytes to a null buffer). The first is refused
// here, the second left out of what stb_image reads.

constexpr size_t kMaxHuffmanCodes = 256;
constexpr uint8_t kMarkerDht = 0xC4;
constexpr uint8_t kMarkerSos = 0xDA;
constexpr uint8_t kMarkerEoi = 0xD9;

uint8_t ByteAt(const uint8_t* data, size_t size, size_t position) {
    // Past the end stb_image reads zeros.
    return position < size ? data[position] : 0;
}

// The tables of one DHT segment, read as stb_image reads them: each declares
// sixteen code counts and then that many values, until the segment's length
// is used up.
bool HuffmanSegmentFits(const uint8_t* data, size_t size, size_t position, size_t length) {
    constexpr size_t kTableHeader = 17;  // class and index, sixteen counts
    int64_t remaining = int64_t(length) - 2;
    while (remaining > 0 && position < size) {
        size_t codes = 0;
        for (size_t i = 1; i < kTableHeader; ++i) {
            codes += ByteAt(data, size, position + i);
        }
        if (codes > kMaxHuffmanCodes) {
            return false;
        }
        position += kTableHeader + codes;
        remaining -= int64_t(kTableHeader + codes);
    }
    return true;
}

bool RestartMarker(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Walks the JPEG's markers from the start of the file; bytes that are not a
// marker where one is due are stepped over, as stb_image does, and after a
// scan header its coded data runs to the next marker.
bool HuffmanTablesFit(const uint8_t* data, size_t size) {
    size_t position = 2;  // after the start-of-image marker
    while (position + 1 < size) {
        if (data[position] != 0xFF || data[position + 1] == 0xFF) {
            ++position;
            continue;
        }
        const uint8_t marker = data[position + 1];
        position += 2;
        if (marker == kMarkerEoi) {
            return true;
        }
        if (marker == 0x00 || marker == 0x01 || RestartMarker(marker) || marker == 0xD8) {
            continue;  // markers without a length
        }
        const size_t length = size_t(ByteAt(data, size, position)) << 8 | ByteAt(data, size, position + 1);
        if (marker == kMarkerDht && !HuffmanSegmentFits(data, size, position + 2, length)) {
            return false;
        }
        position += length;
        if (marker == kMarkerSos) {
            // Coded data: 0xFF is followed by 0 (a stuffed byte) or a restart
            // marker until the next real marker.
            while (position + 1 < size &&
                   !(data[position] == 0xFF && data[position + 1] != 0x00 && data[position + 1] != 0xFF &&
                     !RestartMarker(data[position + 1]))) {
                ++position;
            }
        }
    }
    return true;
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The PNG without its empty IDAT chunks, when it has any: they carry no
// data, so the picture is the same. False when there is nothing to leave out.
bool WithoutEmptyImageData(const uint8_t* data, size_t size, std::vector<uint8_t>* copy) {
    constexpr size_t kChunkFrame = 12;  // length, type, CRC
    bool found = false;
    size_t kept = 0;  // bytes before this point are in the copy
    size_t position = sizeof kPngSignature;
    copy->clear();
    while (position + kChunkFrame <= size) {
        const uint32_t length = BigEndian32(data + position);
        if (length > size - position - kChunkFrame) {
            break;  // a cut or damaged chunk: stb_image judges the rest
        }
        if (length == 0 && std::memcmp(data + position + 4, "IDAT", 4) == 0) {
            copy->insert(copy->end(), data + kept, data + position);
            kept = position + kChunkFrame;
            found = true;
        }
        position += kChunkFrame + length;
    }
    copy->insert(copy->end(), data + kept, data + size);
    return found;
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
        if (!HuffmanTablesFit(data, size)) {
            return D3DXERR_INVALIDDATA;
        }
    } else if (!StartsWith(data, size, kPngSignature, sizeof kPngSignature)) {
        return D3DXERR_INVALIDDATA;
    } else if (WithoutEmptyImageData(data, size, &trimmed)) {
        data = trimmed.data();
        size = trimmed.size();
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
