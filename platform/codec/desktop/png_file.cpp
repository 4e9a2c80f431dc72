// PNG reading and writing through libpng's simplified interface.
#include "platform/codec/png_file.h"

#include <png.h>

namespace platform::codec {
namespace {

// Bounds each side on its own. With both sides at the limit the pixel buffer takes 8192 x 8192 x 4
// bytes, 256 MB.
constexpr uint32_t kMaxSide = 8192;

}  // namespace

// The three results are assigned only after the last step that can fail, so a failed read leaves
// the caller's pixels and sizes as they were. error must not be null.
bool ReadPngFile(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    // This call reads only the header, which lets the size be checked before a buffer is allocated
    // for it.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = image.message[0] ? image.message : "cannot read the file";
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        *error = "picture size out of range";
        png_image_free(&image);
        return false;
    }
    // BGRA bytes in memory are 0xAARRGGBB words on this little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> buffer(static_cast<size_t>(image.width) * image.height);
    // Row stride 0 means tightly packed rows, which is how buffer is laid out. This call releases
    // libpng's own state when it succeeds, so the success path needs no png_image_free.
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        *error = image.message[0] ? image.message : "corrupt picture data";
        png_image_free(&image);
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    *pixels = std::move(buffer);
    return true;
}

bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height, int pitchPixels,
                  std::string* error) {
    if (!pixels || width <= 0 || height <= 0 || pitchPixels < width) {
        *error = "no picture to write";
        return false;
    }
    // Three bytes a pixel, alpha dropped: 0xFF102030 is stored as 10 20 30.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Source rows step by the pitch, output rows by the width. With width 100 and pitch 128,
        // row 2 starts at pixel 256 and at byte 600.
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitchPixels;
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            out[3 * x + 0] = static_cast<uint8_t>(row[x] >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(row[x]);
        }
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The first 0 says no conversion to 8 bits is wanted, the second that the rows are packed.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        *error = image.message[0] ? image.message : "cannot write the file";
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace platform::codec
