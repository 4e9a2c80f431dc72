// The program's two bitmap fonts: FreeType renders Liberation Sans into a
// glyph atlas for the bytes 32 to 255, which is written as a .FNT file.
//
// .FNT layout, little-endian: an 80-byte header (the font's name), two
// 32-bit values (first byte 32 and glyph count 224), texture width and
// height, the scale 1.0f, N = 896, N floats (left, top, right, bottom of each
// glyph as fractions of the texture), the padding, the PNG's length S and the
// PNG itself (white glyphs, coverage in alpha).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace picture_set {

constexpr int kFirstGlyphByte = 32;
constexpr int kGlyphCount = 224;

struct FontRecipe {
    std::string fileName;           // "Arial12.FNT"
    std::string fontconfigPattern;  // "Liberation Sans" or "Liberation Sans:bold"
    double points = 12.0;           // at 96 dots per inch
    uint32_t padding = 2;
};

struct GlyphCell {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct BuiltFont {
    std::vector<uint8_t> fileBytes;
    Canvas atlas{1, 1};
    std::array<GlyphCell, kGlyphCount> cells{};
    uint32_t padding = 0;
};

bool BuildFont(const FontRecipe& recipe, BuiltFont* font, std::string* error);

// Sets a byte string with the bitmap font the way the program does: the pen
// starts one padding to the left and moves by each cell less both paddings.
void DrawFontLine(cairo_t* cr, const BuiltFont& font, double x, double y, const std::string& bytes, uint32_t color);

// The Unicode character byte b shows: Windows-1252, except 0xCC İ, 0xEC ı and
// 0xF2 ğ for the Turkish texts; 0 for bytes without a character.
uint32_t CharacterForByte(int b);

}  // namespace picture_set
