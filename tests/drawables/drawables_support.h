// Shared helpers of the drawables tests: a captured log, picture files and
// .FNT font files written into a scratch folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// Points g_log at a scratch file for the life of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines written so far, without their CR LF.
    std::vector<std::string> Lines() const;

private:
    TempDir m_Dir;
    std::string m_File;
};

// A width x height PNG filled with one 0xAARRGGBB colour. Returns the file's bytes.
std::vector<uint8_t> WritePng(const std::string& path, int width, int height, uint32_t color);
std::vector<uint8_t> WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// An 8 x 4 baseline JPEG of one colour (0x20C040), written to path. Returns its bytes.
std::vector<uint8_t> WriteSmallJpeg(const std::string& path);

// The fields of a .FNT file, in file order.
struct FntFile {
    uint32_t textureWidth = 128;
    uint32_t textureHeight = 64;
    float scale = 1.0f;
    std::vector<float> table;  // N = table.size(); four values per glyph
    uint32_t padding = 0;
    std::vector<uint8_t> picture;

    // Glyph i (byte 32 + i) as a rectangle in texels of the picture.
    void SetGlyph(int glyph, float left, float top, float right, float bottom);
    // Offset of the picture length field S.
    size_t PictureLengthOffset() const { return 108 + 4 * table.size(); }
};

std::vector<uint8_t> BuildFnt(const FntFile& font);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Overwrites four bytes at offset with a little-endian value.
void PatchU32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value);
