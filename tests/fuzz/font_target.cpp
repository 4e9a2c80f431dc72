// A .FNT file through cFont: read from a scratch file (cFont reads fonts by
// name), then measured and drawn.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawables/font.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace brelk_fuzz {
namespace {

// Blank, letters with ascender and descender, a line feed, a control byte
// and a Windows-1252 letter above 127.
constexpr char kSampleText[] = "Ag \n\x01Wy\xFC";
constexpr D3DCOLOR kTextColor = 0xFFFFFFFF;

// One scratch file per process, removed when the process ends.
class ScratchFile {
public:
    ScratchFile() {
        const char* folder = std::getenv("TMPDIR");
        m_Path = std::string(folder && *folder ? folder : "/tmp") + "/brelk-fuzz-font-" + std::to_string(::getpid()) +
                 ".FNT";
    }
    ~ScratchFile() { std::remove(m_Path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Write(const uint8_t* data, size_t size) {
        FILE* file = std::fopen(m_Path.c_str(), "wb");
        Require(file != nullptr, "cannot create the scratch font file");
        Require(std::fwrite(data, 1, size, file) == size, "cannot write the scratch font file");
        std::fclose(file);
        return m_Path;
    }

private:
    std::string m_Path;
};

// Where the .FNT layout puts the picture: after the 104 bytes up to the
// table's count, the table, the padding and the picture's length.
constexpr size_t kCountOffset = 100;
constexpr size_t kTableOffset = 104;
constexpr size_t kBytesAfterTable = 8;

// Whether the picture a font file holds fits for a texture; true when the
// file ends before the picture.
bool FontPictureFitsForTexture(const uint8_t* data, size_t size) {
    if (size < kTableOffset) {
        return true;
    }
    const uint64_t count = uint64_t(data[kCountOffset]) | uint64_t(data[kCountOffset + 1]) << 8 |
                           uint64_t(data[kCountOffset + 2]) << 16 | uint64_t(data[kCountOffset + 3]) << 24;
    const uint64_t picture = kTableOffset + 4 * count + kBytesAfterTable;
    if (picture >= size) {
        return true;
    }
    return FitsForTexture(data + picture, size - static_cast<size_t>(picture));
}

}  // namespace

int FuzzFontFile(const uint8_t* data, size_t size) {
    if (!FontPictureFitsForTexture(data, size)) {
        return 0;
    }
    static ScratchFile scratch;
    IDirect3DDevice9* device = SharedDevice();
    cFont font(device, scratch.Write(data, size));
    Require(font.m_Scale > 0.0f, "font scale not positive");

    // The extent is whatever the glyph table says (an upside-down blank
    // glyph gives a negative line height); it only has to be measured.
    int width = -1;
    int height = 0;
    Require(font.GetTextExtent(kSampleText, &width, &height) == S_OK, "GetTextExtent failed");
    Require(width >= 0, "negative text width");

    device->BeginScene();
    Require(font.DrawString(10.0f, 20.0f, kTextColor, kSampleText) == S_OK, "DrawString failed");
    device->EndScene();
    return 0;
}

}  // namespace brelk_fuzz
