// PNG reading and writing of the window layer in the browser build, through
// the picture codec of platform/graphics (stb_image there).
#include <vector>

#include "platform/codec/image_codec.h"
#include "platform/codec/png_file.h"

namespace platform::codec {
namespace {

// Sets the alpha byte and leaves the colour alone: 0x00102030 becomes 0xFF102030.
constexpr uint32_t kOpaque = 0xFF000000u;

}  // namespace

// The results are written only on success. ReadWholeFile opens the path by the program's naming
// rules, so a name under ".\Graphics\" may be found beside the program file.
bool ReadPngFile(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path.c_str(), &bytes) != D3D_OK) {
        *error = "cannot read the file";
        return false;
    }
    DecodedImage image;
    // DecodeImage takes JPEG as well, hence the format test. An empty file is read without error
    // and is refused here.
    if (DecodeImage(bytes.data(), bytes.size(), false, &image) != D3D_OK || image.fileFormat != D3DXIFF_PNG) {
        *error = "not a PNG picture of a usable size";
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    *pixels = std::move(image.pixels);
    return true;
}

// WritePng has no pitch parameter, so the rows are first copied into a packed buffer. error must
// not be null.
bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height, int pitchPixels,
                  std::string* error) {
    if (!pixels || width <= 0 || height <= 0 || pitchPixels < width) {
        *error = "no picture to write";
        return false;
    }
    // What a window shows has no transparency.
    std::vector<uint32_t> opaque(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Only the source skips padding: with width 100 and pitch 128, row 2 is read from pixel
        // 256 and written at pixel 200.
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitchPixels;
        uint32_t* out = opaque.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            out[x] = row[x] | kOpaque;
        }
    }
    return WritePng(opaque.data(), width, height, path, error);
}

}  // namespace platform::codec
