// PNG writing with stb_image_write for the browser build (stb_implementation.cpp
// compiles it).
#include <cstdint>
#include <cstdio>
#include <vector>

#include <stb_image_write.h>

#include "platform/codec/image_codec.h"
#include "platform/file.h"
#include "platform/graphics_platform.h"

namespace platform::codec {
namespace {

constexpr int kRgbaChannels = 4;

// What the write callback needs and reports. The callback returns nothing to stb_image_write, so a
// failure has to be remembered here.
struct FileSink {
    FILE* file = nullptr;
    bool failed = false;
};

void WriteToFile(void* context, void* data, int size) {
    FileSink* sink = static_cast<FileSink*>(context);
    // A short write counts as a failure. The flag is never cleared, so a later block that succeeds
    // cannot hide it.
    if (size > 0 && std::fwrite(data, 1, size_t(size), sink->file) != size_t(size)) {
        sink->failed = true;
    }
}

}  // namespace

// pixels must be packed, width x height words without row padding. error may be null, and the
// result is then the only report.
bool WritePng(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error) {
    if (!pixels || width <= 0 || height <= 0) {
        if (error) {
            *error = "no picture to save";
        }
        return false;
    }
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * kRgbaChannels);
    // Shifts rather than a memory copy give R, G, B, A order whatever the machine's byte order:
    // 0x80102030 becomes 10 20 30 80.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        rgba[i * kRgbaChannels + 0] = uint8_t(pixels[i] >> 16);
        rgba[i * kRgbaChannels + 1] = uint8_t(pixels[i] >> 8);
        rgba[i * kRgbaChannels + 2] = uint8_t(pixels[i]);
        rgba[i * kRgbaChannels + 3] = uint8_t(pixels[i] >> 24);
    }
    // Only the separators are converted. Unlike OpenFile, this does not look beside the program
    // file, so a relative path stays under the working folder.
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
    // The encoder's result does not cover the callback's writes, so both are needed.
    const bool written = encoded != 0 && !sink.failed;
    // The file is closed whether or not the write worked. The close counts too, because buffered
    // bytes may reach the disk only then and can still fail.
    const bool closed = std::fclose(sink.file) == 0;
    if ((!written || !closed) && error) {
        *error = "cannot write " + native;
    }
    return written && closed;
}

}  // namespace platform::codec

namespace platform {

// Passes everything on unchanged, so the rules of codec::WritePng for packed pixels and a null
// error hold here too.
bool SavePixelsPNG(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error) {
    return codec::WritePng(pixels, width, height, path, error);
}

}  // namespace platform
