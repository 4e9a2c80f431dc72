/*
 * Turns an installed outline font into a bitmap font file and sets text from the result. BuildFont
 * finds the font through fontconfig, has FreeType render the glyphs, packs them into atlas cells,
 * and writes out the cell table and the atlas as PNG. Rendering comes before packing because the
 * atlas height follows from the glyph widths. Glyphs and cells share one index, the byte less 32,
 * and the blank at index 0 stands in for bytes without a character. DrawFontLine needs the cells
 * and atlas that BuildFont fills.
 */
#include "font_atlas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image_files.h"

namespace picture_set {

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kCellGap = 1;
constexpr int kHeaderSize = 80;
constexpr double kDotsPerInch = 96.0;
constexpr uint32_t kTableValues = kGlyphCount * 4;

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five undefined bytes.
constexpr std::array<uint32_t, 32> kCp1252High{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Fontconfig answers with the nearest font it has, so a match alone proves little; comparing the
// family name turns down a substitute. *path may be set even when the result is false.
bool FindFontFile(const std::string& pattern, std::string* path, std::string* error) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (wanted == nullptr) {
        *error = "fontconfig cannot parse " + pattern;
        return false;
    }
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (match == nullptr) {
        *error = "no font matches " + pattern;
        return false;
    }
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                       FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch;
    const std::string familyName = found ? reinterpret_cast<const char*>(family) : "";
    if (found) {
        *path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    if (!found || familyName != "Liberation Sans") {
        *error = pattern + " resolves to \"" + familyName + "\"; install fonts-liberation2";
        return false;
    }
    return true;
}

// Writes the low byte first whatever the host's byte order: 896, or 0x380, becomes 80 03 00 00.
void PutU32(std::vector<uint8_t>* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutFloat(std::vector<uint8_t>* out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

struct RenderedGlyph {
    int advance = 0;
    int left = 0;  // bitmap offset from the pen
    int top = 0;   // bitmap rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
    bool empty = true;  // no character: an empty cell of the blank's size
};

// Returns false only when FreeType fails. A byte without a character, or a character the font
// lacks (glyph index 0), succeeds and leaves the glyph empty.
bool RenderGlyph(FT_Face face, uint32_t character, RenderedGlyph* glyph) {
    if (character == 0 || FT_Get_Char_Index(face, character) == 0) {
        return true;
    }
    if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    glyph->empty = false;
    // The advance comes in 64ths of a pixel; adding 32 rounds to the nearest whole one, so 608
    // (9.5 pixels) gives 10.
    glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = static_cast<int>(slot->bitmap.width);
    glyph->rows = static_cast<int>(slot->bitmap.rows);
    // FreeType reuses the slot for the next glyph, so the coverage is copied out. Rows go one by
    // one because pitch, their distance in bytes, can exceed the width.
    glyph->coverage.resize(static_cast<size_t>(glyph->width) * glyph->rows);
    for (int y = 0; y < glyph->rows; ++y) {
        const unsigned char* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
        std::copy(row, row + glyph->width, glyph->coverage.begin() + static_cast<ptrdiff_t>(y) * glyph->width);
    }
    return true;
}

// Doubles from 1 until value fits: 95 gives 128, and 128 stays 128.
int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) {
        result *= 2;
    }
    return result;
}

// White pixels whose coverage is their alpha, premultiplied as Cairo keeps them.
void PlaceCoverage(Canvas* atlas, const GlyphCell& cell, const RenderedGlyph& glyph, int originX, int baselineY) {
    cairo_surface_t* surface = atlas->Surface();
    // Cairo has to finish pending drawing before the pixels are touched directly, and mark_dirty
    // has to report the change afterwards.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < glyph.rows; ++y) {
        const int cy = baselineY - glyph.top + y;
        if (cy < 0 || cy >= cell.height) {
            continue;  // clipped to the cell
        }
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(cell.y + cy) * stride);
        for (int x = 0; x < glyph.width; ++x) {
            const int cx = originX + glyph.left + x;
            if (cx < 0 || cx >= cell.width) {
                continue;
            }
            const uint32_t a = glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
            row[cell.x + cx] = (a << 24) | (a << 16) | (a << 8) | a;
        }
    }
    cairo_surface_mark_dirty(surface);
}

std::vector<uint8_t> FileBytes(const FontRecipe& recipe, int atlasHeight, const BuiltFont& font,
                               const std::vector<uint8_t>& png) {
    std::vector<uint8_t> out;
    char header[kHeaderSize] = {};
    // snprintf cuts a long text to 79 characters and a terminator, and the zeroed array pads a
    // short one, so the header is 80 bytes either way.
    std::snprintf(header, sizeof header, "%s: %s %.0f pt, 96 dpi, Windows-1252 with Turkish I, i, g",
                  recipe.fileName.c_str(), recipe.fontconfigPattern.c_str(), recipe.points);
    out.insert(out.end(), header, header + kHeaderSize);
    PutU32(&out, kFirstGlyphByte);
    PutU32(&out, kGlyphCount);
    PutU32(&out, kAtlasWidth);
    PutU32(&out, static_cast<uint32_t>(atlasHeight));
    PutFloat(&out, 1.0f);
    PutU32(&out, kTableValues);
    for (const GlyphCell& cell : font.cells) {
        PutFloat(&out, static_cast<float>(cell.x) / kAtlasWidth);
        PutFloat(&out, static_cast<float>(cell.y) / static_cast<float>(atlasHeight));
        PutFloat(&out, static_cast<float>(cell.x + cell.width) / kAtlasWidth);
        PutFloat(&out, static_cast<float>(cell.y + cell.height) / static_cast<float>(atlasHeight));
    }
    PutU32(&out, recipe.padding);
    PutU32(&out, static_cast<uint32_t>(png.size()));
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

}  // namespace

uint32_t CharacterForByte(int b) {
    // These three are tested first, since the last range below would otherwise pass them through
    // as Latin-1 letters.
    switch (b) {
        case 0xCC:
            return 0x0130;  // İ
        case 0xEC:
            return 0x0131;  // ı
        case 0xF2:
            return 0x011F;  // ğ
        default:
            break;
    }
    if (b >= 0x20 && b < 0x7F) {
        return static_cast<uint32_t>(b);
    }
    if (b >= 0x80 && b < 0xA0) {
        return kCp1252High[static_cast<size_t>(b - 0x80)];
    }
    if (b >= 0xA0 && b <= 0xFF) {
        return static_cast<uint32_t>(b);  // Latin-1 part of Windows-1252
    }
    return 0;  // 0x7F and control bytes
}

// The font is untouched until the glyphs are rendered. If encoding the PNG fails, its cells, atlas
// and padding are already new while fileBytes is not.
bool BuildFont(const FontRecipe& recipe, BuiltFont* font, std::string* error) {
    std::string path;
    if (!FindFontFile(recipe.fontconfigPattern, &path, error)) {
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "FreeType could not start";
        return false;
    }
    FT_Face face = nullptr;
    // Sizes are in 64ths of a point: 12 points pass as 768 and come to 16 pixels at 96 dpi. A
    // width of 0 means the same as the height.
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(recipe.points * 64.0), kDotsPerInch, kDotsPerInch) != 0) {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        *error = "FreeType cannot open " + path;
        return false;
    }
    // Both are rounded up to whole pixels: 927 / 64 becomes 15. FreeType's descender is negative
    // below the baseline, hence the sign change.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    const int pad = static_cast<int>(recipe.padding);
    const int cellHeight = ascender + descender + 2 * pad;

    std::array<RenderedGlyph, kGlyphCount> glyphs;
    bool rendered = true;
    for (int i = 0; i < kGlyphCount && rendered; ++i) {
        rendered = RenderGlyph(face, CharacterForByte(kFirstGlyphByte + i), &glyphs[static_cast<size_t>(i)]);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // The blank at index 0 has to exist, because its cell is copied for every empty glyph.
    if (!rendered || glyphs[0].empty) {
        *error = "FreeType failed to render the glyphs of " + path;
        return false;
    }

    // Rows of cells, left to right; every character without a picture of its
    // own shares the blank's cell.
    int x = 0;
    int y = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        const RenderedGlyph& glyph = glyphs[static_cast<size_t>(i)];
        if (glyph.empty) {
            font->cells[static_cast<size_t>(i)] = font->cells[0];
            continue;
        }
        const int width = glyph.advance + 2 * pad;
        // With advance 9 and padding 2 a cell is 13 wide; at x = 505 it would end at 518, past
        // 512, and so opens the next row.
        if (x + width > kAtlasWidth) {
            x = 0;
            y += cellHeight + kCellGap;
        }
        font->cells[static_cast<size_t>(i)] = {x, y, width, cellHeight};
        x += width + kCellGap;
    }
    const int atlasHeight = NextPowerOfTwo(y + cellHeight);
    font->atlas = Canvas(kAtlasWidth, atlasHeight);
    font->padding = recipe.padding;
    for (int i = 0; i < kGlyphCount; ++i) {
        const RenderedGlyph& glyph = glyphs[static_cast<size_t>(i)];
        if (!glyph.empty) {
            // The pen stands one padding in from the cell's left edge and the baseline one padding
            // plus the ascender down, which leaves overhanging ink some room before it is clipped.
            PlaceCoverage(&font->atlas, font->cells[static_cast<size_t>(i)], glyph, pad, pad + ascender);
        }
    }

    std::vector<uint8_t> png;
    if (!EncodePng(kAtlasWidth, atlasHeight, font->atlas.StraightRgba(), &png, error)) {
        return false;
    }
    font->fileBytes = FileBytes(recipe, atlasHeight, *font, png);
    return true;
}

void DrawFontLine(cairo_t* cr, const BuiltFont& font, double x, double y, const std::string& bytes, uint32_t color) {
    double pen = x - font.padding;
    // Read as unsigned, since bytes from 0x80 up can be negative as plain char and would then be
    // skipped as below 32.
    for (unsigned char byte : bytes) {
        if (byte < kFirstGlyphByte) {
            continue;
        }
        const GlyphCell& cell = font.cells[static_cast<size_t>(byte - kFirstGlyphByte)];
        if (byte != ' ') {
            cairo_save(cr);
            cairo_rectangle(cr, pen, y, cell.width, cell.height);
            cairo_clip(cr);
            SetColor(cr, color);
            // The atlas is shifted so that this cell's corner falls on (pen, y); the clip hides
            // the other cells, and the atlas alpha sets how much colour is laid down.
            cairo_mask_surface(cr, font.atlas.Surface(), pen - cell.x, y - cell.y);
            cairo_restore(cr);
        }
        // Taking both paddings off the cell width gives the glyph's advance back: 13 - 4 = 9.
        pen += cell.width - 2.0 * font.padding;
    }
}

}  // namespace picture_set
