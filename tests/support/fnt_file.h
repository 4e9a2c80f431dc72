// Bitmap-font files (.FNT) for tests, field by field in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FntFile {
    uint32_t textureWidth = 128;
    uint32_t textureHeight = 64;
    float scale = 1.0f;
    std::vector<float> table;  // N = table.size(); four values per glyph
    uint32_t padding = 0;
    std::vector<uint8_t> picture;

    // Glyph i (byte 32 + i) as a rectangle in texels of the picture.
    void SetGlyph(int glyph, float left, float top, float right, float bottom);
    // Every one of the 224 glyphs the same cell of width x height texels at
    // the picture's top-left corner.
    void SetAllGlyphs(float width, float height);
    // Offset of the picture length field S.
    size_t PictureLengthOffset() const { return 108 + 4 * table.size(); }
};

std::vector<uint8_t> BuildFnt(const FntFile& font);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
// Overwrites four bytes at offset with a little-endian value.
void PatchU32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value);
