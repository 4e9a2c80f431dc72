/*
 * Turns an FntFile into the bytes of a font file, with helpers that fill its glyph table, patch
 * the built bytes and move them to and from disk. Numbers go out low byte first. BuildFnt takes
 * both counts from the vectors' sizes, so a count that disagrees with its data has to be patched
 * in after building.
 */
#include "tests/support/fnt_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr int kGlyphCount = 224;

void AppendU32(std::vector<uint8_t>* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes->push_back(static_cast<uint8_t>(value >> shift));
    }
}

void AppendFloat(std::vector<uint8_t>* bytes, float value) {
    // Takes over the bit pattern where a cast would convert the value: 1.0f is written as
    // 0x3F800000, not as 1.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AppendU32(bytes, bits);
}

}  // namespace

void FntFile::SetGlyph(int glyph, float left, float top, float right, float bottom) {
    // Grows the table to four floats for each glyph up to this one, zeros for those skipped: glyph
    // 2 on an empty table gives 12 entries.
    if (table.size() < static_cast<size_t>(4 * (glyph + 1))) {
        table.resize(static_cast<size_t>(4 * (glyph + 1)), 0.0f);
    }
    // Edges are stored as fractions of the texture size, so that size must be set before the
    // glyphs: 32 texels of a width of 128 give 0.25.
    float* entry = &table[static_cast<size_t>(4 * glyph)];
    entry[0] = left / static_cast<float>(textureWidth);
    entry[1] = top / static_cast<float>(textureHeight);
    entry[2] = right / static_cast<float>(textureWidth);
    entry[3] = bottom / static_cast<float>(textureHeight);
}

void FntFile::SetAllGlyphs(float width, float height) {
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        SetGlyph(glyph, 0.0f, 0.0f, width, height);
    }
}

std::vector<uint8_t> BuildFnt(const FntFile& font) {
    // These 80 bytes and six 32-bit values make 104; the table's 4 * N bytes and the padding bring
    // the picture length to 108 + 4 * N, which PictureLengthOffset relies on.
    std::vector<uint8_t> bytes(80, 'h');  // header block, not interpreted
    AppendU32(&bytes, 0x11111111);
    AppendU32(&bytes, 0x22222222);
    AppendU32(&bytes, font.textureWidth);
    AppendU32(&bytes, font.textureHeight);
    AppendFloat(&bytes, font.scale);
    AppendU32(&bytes, static_cast<uint32_t>(font.table.size()));
    for (float value : font.table) {
        AppendFloat(&bytes, value);
    }
    AppendU32(&bytes, font.padding);
    AppendU32(&bytes, static_cast<uint32_t>(font.picture.size()));
    bytes.insert(bytes.end(), font.picture.begin(), font.picture.end());
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The four bytes from offset on must already exist, since the vector is indexed without a check
// and does not grow.
void PatchU32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        (*bytes)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}
