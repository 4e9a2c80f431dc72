/*
 * Produces the input files of the drawables tests and captures what the program logs. A font test
 * describes a font in an FntFile, turns it into bytes with BuildFnt, may damage them with
 * PatchU32, and stores them with WriteBytes. LogCapture points the global log at a scratch file
 * while it exists, so it must be created before the code whose messages are wanted.
 */
#include "drawables/drawables_support.h"

#include <cstring>
#include <fstream>

#include "app/log.h"
#include "platform/graphics_platform.h"

LogCapture::LogCapture() : m_File(m_Dir.File("Log.txt")) {
    g_log.Open(m_File);
}

LogCapture::~LogCapture() {
    g_log.Close();
}

// Text after the last CR LF is left out, so an unfinished line does not show up.
std::vector<std::string> LogCapture::Lines() const {
    const std::string text = ReadWholeFile(m_File);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// An empty result means that the picture could not be saved.
std::vector<uint8_t> WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
    std::string error;
    if (!platform::SavePixelsPNG(pixels.data(), width, height, path, &error)) {
        return {};
    }
    const std::string bytes = ReadWholeFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> WritePng(const std::string& path, int width, int height, uint32_t color) {
    return WritePng(path, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, color));
}

// Grows the table to reach the glyph, filling the gap with zeros: glyph 3 needs 16 floats. Texels
// become fractions of the texture size, so that size must be set beforehand.
void FntFile::SetGlyph(int glyph, float left, float top, float right, float bottom) {
    if (table.size() < static_cast<size_t>(4 * (glyph + 1))) {
        table.resize(static_cast<size_t>(4 * (glyph + 1)), 0.0f);
    }
    float* entry = &table[static_cast<size_t>(4 * glyph)];
    entry[0] = left / static_cast<float>(textureWidth);
    entry[1] = top / static_cast<float>(textureHeight);
    entry[2] = right / static_cast<float>(textureWidth);
    entry[3] = bottom / static_cast<float>(textureHeight);
}

namespace {

void AppendU32(std::vector<uint8_t>* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes->push_back(static_cast<uint8_t>(value >> shift));
    }
}

void AppendFloat(std::vector<uint8_t>* bytes, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AppendU32(bytes, bits);
}

}  // namespace

// The fixed part puts the width at byte 88, the height at 92, the scale at 96 and the table length
// at 100, with the table from 104 on. That length counts floats, not glyphs. Tests patch these
// offsets directly.
std::vector<uint8_t> BuildFnt(const FntFile& font) {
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

// Low byte first, as in AppendU32. The four bytes must already exist, since nothing is appended.
void PatchU32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        (*bytes)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}
