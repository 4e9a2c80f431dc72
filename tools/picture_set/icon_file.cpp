#include "icon_file.h"

#include <libimagequant.h>

#include <array>

namespace picture_set {
namespace {

constexpr int kPaletteSize = 256;
constexpr int kOpaqueFrom = 128;  // alpha from which a texel is opaque in the mask
constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kDirectoryBytes = 6 + 16;

void PutU16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>* out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Opaque texels keep their colour at full alpha, the others become fully
// transparent: the icon's mask has only these two states.
std::vector<uint8_t> TwoLevelAlpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(rgba);
    for (size_t i = 0; i < out.size(); i += 4) {
        const bool opaque = out[i + 3] >= kOpaqueFrom;
        out[i + 3] = opaque ? 255 : 0;
        if (!opaque) {
            out[i] = out[i + 1] = out[i + 2] = 0;
        }
    }
    return out;
}

struct Quantised {
    std::array<liq_color, kPaletteSize> palette{};
    std::vector<uint8_t> indices;
};

bool Quantise(int size, const std::vector<uint8_t>& rgba, Quantised* out, std::string* error) {
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, kPaletteSize);
    liq_set_speed(attr, 1);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), size, size, 0.0);
    liq_result* result = nullptr;
    bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
    if (ok) {
        // No dithering: the same picture always gives the same bytes.
        liq_set_dithering_level(result, 0.0f);
        out->indices.assign(size_t(size) * size, 0);
        ok = liq_write_remapped_image(result, image, out->indices.data(), out->indices.size()) == LIQ_OK;
    }
    if (ok) {
        const liq_palette* palette = liq_get_palette(result);
        for (unsigned i = 0; i < palette->count && i < kPaletteSize; ++i) {
            out->palette[i] = palette->entries[i];
        }
    }
    if (result) {
        liq_result_destroy(result);
    }
    if (image) {
        liq_image_destroy(image);
    }
    liq_attr_destroy(attr);
    if (!ok) {
        *error = "libimagequant could not reduce the icon to 256 colours";
    }
    return ok;
}

}  // namespace

bool EncodeIcon256(int size, const std::vector<uint8_t>& rgba, std::vector<uint8_t>* ico, std::string* error) {
    if (size <= 0 || size > 255 || rgba.size() != size_t(size) * size * 4) {
        *error = "an icon picture must be square, 1 to 255 pixels wide";
        return false;
    }
    const std::vector<uint8_t> twoLevel = TwoLevelAlpha(rgba);
    Quantised quantised;
    if (!Quantise(size, twoLevel, &quantised, error)) {
        return false;
    }
    const uint32_t colourRow = (uint32_t(size) + 3) / 4 * 4;
    const uint32_t maskRow = (uint32_t(size) + 31) / 32 * 4;
    const uint32_t pixelBytes = (colourRow + maskRow) * uint32_t(size);
    const uint32_t imageBytes = kHeaderBytes + kPaletteSize * 4 + pixelBytes;

    ico->clear();
    // The directory: one icon image.
    PutU16(ico, 0);
    PutU16(ico, 1);
    PutU16(ico, 1);
    ico->push_back(uint8_t(size));
    ico->push_back(uint8_t(size));
    ico->push_back(0);  // 0 colours here means 256
    ico->push_back(0);
    PutU16(ico, 1);  // planes
    PutU16(ico, 8);  // bits per pixel
    PutU32(ico, imageBytes);
    PutU32(ico, kDirectoryBytes);
    // The image: a bitmap header whose height counts the colours and the mask.
    PutU32(ico, kHeaderBytes);
    PutU32(ico, uint32_t(size));
    PutU32(ico, uint32_t(size) * 2);
    PutU16(ico, 1);
    PutU16(ico, 8);
    PutU32(ico, 0);  // uncompressed
    PutU32(ico, pixelBytes);
    PutU32(ico, 0);
    PutU32(ico, 0);
    PutU32(ico, kPaletteSize);
    PutU32(ico, 0);
    for (const liq_color& colour : quantised.palette) {
        const bool visible = colour.a >= kOpaqueFrom;
        ico->push_back(visible ? colour.b : 0);
        ico->push_back(visible ? colour.g : 0);
        ico->push_back(visible ? colour.r : 0);
        ico->push_back(0);
    }
    // Rows from the bottom up: first the palette indices, then the mask
    // (a set bit is a transparent pixel).
    for (int y = size - 1; y >= 0; --y) {
        const uint8_t* row = quantised.indices.data() + size_t(y) * size;
        ico->insert(ico->end(), row, row + size);
        ico->insert(ico->end(), colourRow - uint32_t(size), 0);
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> bits(maskRow, 0);
        for (int x = 0; x < size; ++x) {
            if (twoLevel[(size_t(y) * size + x) * 4 + 3] == 0) {
                bits[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        ico->insert(ico->end(), bits.begin(), bits.end());
    }
    return true;
}

}  // namespace picture_set
