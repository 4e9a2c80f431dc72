// The Windows program's resource script (app/brelk.rc, compiled by windres)
// and the window layer's stand-ins for it describe the same resources: the
// same icon id with the same picture, the same accelerator table.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec/image_codec.h"
#include "platform/file.h"
#include "platform/win32/program_resources.h"

namespace {

namespace fs = std::filesystem;
using platform::win32::FindAcceleratorResource;
using platform::win32::FindIconResource;

// Two steps up from the Graphics folder: out of Graphics, then out of assets.
const fs::path kSourceRoot = fs::path(BRELK_GRAPHICS_DIR).parent_path().parent_path();
// Must stay below kSourceRoot, since the objects of one source file are initialised in the order
// they are written.
const fs::path kScript = kSourceRoot / "app" / "brelk.rc";
// Where the stand-in's icon file name (relative to the program's folder)
// points in the source tree: the program's Graphics folder is assets/Graphics.
const fs::path kProgramFolder = kSourceRoot / "assets";

constexpr int kIconSide = 96;
constexpr int kPaletteColours = 256;
// The icon's mask has one bit a pixel, so the picture's alpha is cut in two: 127 counts as
// transparent, 128 as opaque.
constexpr int kOpaqueFrom = 128;
// Reducing the picture to 256 colours moves no channel further than this.
constexpr int kPaletteTolerance = 24;

// Binary mode keeps the bytes as they are, which ReadBytes relies on for images. A file that
// cannot be opened gives an empty string, and the checks on the content then fail.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The script without its // comments.
std::string ScriptText() {
    std::stringstream in(ReadText(kScript));
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        // Without a comment, find gives npos and substr keeps the whole line. The newline is put
        // back because ScriptAccelerators reads line by line. Quotes are not considered, so a
        // quoted path must not contain two slashes in a row.
        out += line.substr(0, line.find("//")) + "\n";
    }
    return out;
}

std::string Trim(const std::string& text) {
    // For " ALT\r" first is 1 and last is 3, which leaves the three characters "ALT". Text of
    // nothing but white space has no first character and gives an empty string. Dropping "\r"
    // makes scripts with Windows line ends readable.
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The script's words; a quoted name is one word without its quotes.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::stringstream in(text);
    // Splits at any white space, line ends included, so a quoted name must have no spaces to stay
    // in one piece.
    for (std::string word; in >> word;) {
        // The size check leaves a lone quote mark as it is, since that one character is both front
        // and back.
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
            word = word.substr(1, word.size() - 2);
        }
        words.push_back(word);
    }
    return words;
}

bool IsNumber(const std::string& word) {
    // Decimal digits only: "102" passes, "0x66" and "-1" do not. The empty word is refused too, so
    // std::stoi has digits to read when a caller goes on to convert.
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// "<id> ICON <file>" statements.
std::map<int, std::string> ScriptIcons(const std::string& script) {
    std::map<int, std::string> icons;
    const std::vector<std::string> words = Words(script);
    // Looks at three words at a time, wherever the lines break. Adding 2 to i, rather than taking
    // 2 from the size, keeps the unsigned comparison right for scripts of fewer than three words.
    // If an id appears twice, the later file wins.
    for (size_t i = 0; i + 2 < words.size(); ++i) {
        if (IsNumber(words[i]) && words[i + 1] == "ICON") {
            icons[std::stoi(words[i])] = words[i + 2];
        }
    }
    return icons;
}

// One accelerator line: key, command, then the type and options.
bool ParseAccelerator(const std::string& line, ACCEL* entry, std::string* problem) {
    // Only these key names are understood. A script that uses another one fails with a message
    // until the name is added here.
    static const std::map<std::string, WORD> keys = {
        {"VK_RETURN", VK_RETURN}, {"VK_ESCAPE", VK_ESCAPE}, {"VK_SPACE", VK_SPACE}, {"VK_F4", VK_F4}};
    static const std::map<std::string, BYTE> flags = {
        {"VIRTKEY", FVIRTKEY}, {"ALT", FALT}, {"CONTROL", FCONTROL}, {"SHIFT", FSHIFT}, {"NOINVERT", FNOINVERT}};
    std::vector<std::string> fields;
    std::stringstream in(line);
    // "VK_RETURN, 40001, VIRTKEY, ALT" becomes four trimmed fields.
    for (std::string field; std::getline(in, field, ',');) {
        fields.push_back(Trim(field));
    }
    // A key, a command and at least one option are required, which also makes the reads of
    // fields[0] and fields[1] valid.
    if (fields.size() < 3 || keys.count(fields[0]) == 0) {
        *problem = "cannot read accelerator line: " + line;
        return false;
    }
    *entry = ACCEL{};
    entry->key = keys.at(fields[0]);
    // The command id is stored in 16 unsigned bits, where 40001 fits.
    entry->cmd = static_cast<WORD>(std::stoi(fields[1]));
    for (size_t i = 2; i < fields.size(); ++i) {
        if (flags.count(fields[i]) == 0) {
            *problem = "unknown accelerator option " + fields[i];
            // By now the entry is partly filled, so a caller must not use it after a false result.
            return false;
        }
        // The options are collected as bits: FVIRTKEY 0x01, FNOINVERT 0x02 and FALT 0x10 give
        // 0x13.
        entry->fVirt = static_cast<BYTE>(entry->fVirt | flags.at(fields[i]));
    }
    return true;
}

// "<id> ACCELERATORS", BEGIN, one accelerator a line, END.
std::map<int, std::vector<ACCEL>> ScriptAccelerators(const std::string& script, std::string* problem) {
    std::map<int, std::vector<ACCEL>> tables;
    std::stringstream lines(script);
    // Points at the table being filled, inside the map. The nodes of a std::map do not move, so
    // the pointer stays good until END clears it.
    std::vector<ACCEL>* table = nullptr;
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        const std::string text = Trim(line);
        const std::vector<std::string> words = Words(text);
        if (inBlock) {
            if (text == "END") {
                inBlock = false;
                table = nullptr;
                continue;
            }
            if (text.empty()) {
                continue;
            }
            ACCEL entry{};
            if (!ParseAccelerator(text, &entry, problem)) {
                // A bad line throws away the tables read so far. Callers must look at the problem
                // text first, because an empty map alone could also mean a script without tables.
                return {};
            }
            table->push_back(entry);
            continue;
        }
        if (words.size() >= 2 && IsNumber(words[0]) && words[1] == "ACCELERATORS") {
            // Creates the table at its heading, so a block without entries still counts as a
            // table.
            table = &tables[std::stoi(words[0])];
            // BEGIN may stand on the heading's line or on a later one; the check below handles the
            // second form.
            inBlock = words.size() >= 3 && words[2] == "BEGIN";
            continue;
        }
        // A BEGIN that belongs to some other kind of block is ignored, because table is null
        // outside an accelerator table.
        if (table && text == "BEGIN") {
            inBlock = true;
        }
    }
    return tables;
}

// Little-endian: the bytes 34 12 give 0x1234. There is no range check, so the caller must know
// that the bytes exist.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | uint32_t(b[at + 1]) << 8;
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// The one image of an icon file as 0xAARRGGBB pixels from the top row, alpha
// 0 where its mask is set.
struct IconImage {
    // The sizes and the colour count come from the file's directory entry, not from the bitmap
    // header. Pixel (x, y) is at y * width + x.
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colours = 0;
    std::vector<uint32_t> pixels;
};

bool ReadIcon(const std::vector<uint8_t>& file, IconImage* icon, std::string* problem) {
    // An icon file opens with a 6-byte header, holding type 1 for icons at offset 2 and the image
    // count at offset 4. One 16-byte entry for each image follows.
    constexpr size_t kDirectory = 6;
    constexpr size_t kEntry = 16;
    if (file.size() < kDirectory + kEntry || U16(file, 2) != 1 || U16(file, 4) != 1) {
        *problem = "not an icon file with exactly one image";
        return false;
    }
    const uint32_t offset = U32(file, kDirectory + 12);
    const uint32_t size = U32(file, kDirectory + 8);
    // The sum is made in 64 bits, so a huge offset and size cannot wrap round to a small number.
    // The minimum of 40 bytes covers all the bitmap header fields read below.
    if (offset + uint64_t(size) > file.size() || size < 40) {
        *problem = "image outside the file";
        return false;
    }
    // A side is stored in one byte, where 0 stands for 256. The colour count below is read the
    // same way.
    icon->width = file[kDirectory] == 0 ? 256 : file[kDirectory];
    icon->height = file[kDirectory + 1] == 0 ? 256 : file[kDirectory + 1];
    icon->bitsPerPixel = int(U16(file, kDirectory + 6));
    icon->colours = file[kDirectory + 2] == 0 ? 256 : file[kDirectory + 2];
    const size_t header = offset;
    // The bitmap header counts the colour rows and the mask rows together, so a 96-pixel icon
    // states a height of 192.
    if (int(U32(file, header + 4)) != icon->width || int(U32(file, header + 8)) != 2 * icon->height ||
        U16(file, header + 14) != 8 || U32(file, header + 16) != 0) {
        *problem = "the image is not an uncompressed 8-bit bitmap of the listed size";
        return false;
    }
    // Zero colours used means the full palette of an 8-bit image.
    const uint32_t paletteUsed = U32(file, header + 32) == 0 ? 256 : U32(file, header + 32);
    const size_t palette = header + U32(file, header);
    // Rows are padded to whole groups of four bytes. At width 96 a colour row takes 96 bytes, and
    // a mask row of 96 bits takes 12.
    const size_t colourRow = (size_t(icon->width) + 3) / 4 * 4;
    const size_t maskRow = (size_t(icon->width) + 31) / 32 * 4;
    const size_t indices = palette + 4 * size_t(paletteUsed);
    const size_t mask = indices + colourRow * icon->height;
    // The mask is the last part of the image, so checking its end covers the palette and the
    // indices before it.
    if (mask + maskRow * icon->height > offset + size_t(size)) {
        *problem = "pixels outside the image";
        return false;
    }
    icon->pixels.assign(size_t(icon->width) * icon->height, 0);
    for (int y = 0; y < icon->height; ++y) {
        // With height 96, picture row 0 is read from file row 95.
        const size_t fileRow = size_t(icon->height - 1 - y);  // bottom-up
        for (int x = 0; x < icon->width; ++x) {
            const uint8_t index = file[indices + fileRow * colourRow + x];
            // The leftmost pixel is the highest bit: x = 10 is in byte 1 under 0x20.
            const bool transparent = (file[mask + fileRow * maskRow + x / 8] & (0x80 >> (x % 8))) != 0;
            // Tested before the palette is read, and for masked pixels too.
            if (index >= paletteUsed) {
                *problem = "palette index out of range";
                return false;
            }
            const size_t entry = palette + 4 * size_t(index);
            // Palette entries are stored as blue, green, red and a spare byte.
            const uint32_t rgb = uint32_t(file[entry + 2]) << 16 | uint32_t(file[entry + 1]) << 8 | file[entry];
            icon->pixels[size_t(y) * icon->width + x] = transparent ? 0u : (0xFF000000u | rgb);
        }
    }
    return true;
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    // Shifts 0, 8 and 16 cover blue, green and red; alpha is left out. 0x102030 against 0x142030
    // gives 4.
    for (int shift = 0; shift < 24; shift += 8) {
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return largest;
}

TEST(ProgramResources, ScriptHasTheStandInsIconIdAndNoOther) {
    const std::map<int, std::string> icons = ScriptIcons(ScriptText());
    // Stops the test here if the map is empty, since the next line reads its first element.
    ASSERT_EQ(icons.size(), 1u) << kScript;
    const int id = icons.begin()->first;
    EXPECT_EQ(id, 102);
    EXPECT_NE(FindIconResource(static_cast<WORD>(id)), nullptr);
    EXPECT_EQ(FindIconResource(static_cast<WORD>(id + 1)), nullptr);
}

TEST(ProgramResources, ScriptAndStandInHaveTheSameAcceleratorTables) {
    std::string problem;
    const std::map<int, std::vector<ACCEL>> tables = ScriptAccelerators(ScriptText(), &problem);
    // Comes before the count, so that an unreadable line is reported by its own text and not as a
    // missing table.
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables.begin()->first, 4);
    for (const auto& [id, entries] : tables) {
        const std::vector<ACCEL>* standIn = FindAcceleratorResource(static_cast<WORD>(id));
        ASSERT_NE(standIn, nullptr) << "table " << id;
        // Equal lengths are required before the loop uses one index for both lists.
        ASSERT_EQ(standIn->size(), entries.size()) << "table " << id;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ((*standIn)[i].fVirt, entries[i].fVirt) << "entry " << i;
            EXPECT_EQ((*standIn)[i].key, entries[i].key) << "entry " << i;
            EXPECT_EQ((*standIn)[i].cmd, entries[i].cmd) << "entry " << i;
        }
        EXPECT_EQ(FindAcceleratorResource(static_cast<WORD>(id + 1)), nullptr);
    }
    ASSERT_EQ(tables.begin()->second.size(), 1u);
    // Pins the entry itself. The loop above only shows that both sides agree, which they would
    // also do if both had changed.
    const ACCEL& altReturn = tables.begin()->second[0];
    EXPECT_EQ(altReturn.key, VK_RETURN);
    EXPECT_EQ(altReturn.fVirt, FVIRTKEY | FALT | FNOINVERT);
    EXPECT_EQ(altReturn.cmd, 40001);
}

TEST(ProgramResources, IconFileIsTheStandInsPictureIn256Colours) {
    const std::map<int, std::string> icons = ScriptIcons(ScriptText());
    // Keeps icons.at(102) below from throwing when the script has no such icon.
    ASSERT_EQ(icons.count(102), 1u);
    IconImage icon;
    std::string problem;
    ASSERT_TRUE(ReadIcon(ReadBytes(kSourceRoot / icons.at(102)), &icon, &problem)) << problem;
    EXPECT_EQ(icon.width, kIconSide);
    EXPECT_EQ(icon.height, kIconSide);
    EXPECT_EQ(icon.bitsPerPixel, 8);
    EXPECT_EQ(icon.colours, kPaletteColours);

    ASSERT_NE(FindIconResource(102), nullptr);
    const std::vector<uint8_t> png = ReadBytes(kProgramFolder / platform::NativePath(FindIconResource(102)));
    platform::codec::DecodedImage picture;
    ASSERT_EQ(platform::codec::DecodeImage(png.data(), png.size(), false, &picture), D3D_OK);
    // With both sizes equal, one index means the same pixel in the icon and in the picture.
    ASSERT_EQ(int(picture.width), icon.width);
    ASSERT_EQ(int(picture.height), icon.height);
    int opaque = 0;
    for (size_t i = 0; i < icon.pixels.size(); ++i) {
        const bool pictureOpaque = (picture.pixels[i] >> 24) >= kOpaqueFrom;
        const bool iconOpaque = (icon.pixels[i] >> 24) != 0;
        ASSERT_EQ(iconOpaque, pictureOpaque) << "mask differs at pixel " << i % icon.width << ", " << i / icon.width;
        // Masked icon pixels were stored as 0 and carry no colour, so only opaque ones are
        // compared.
        if (iconOpaque) {
            // Counted so that a fully transparent pair, which would pass each check in the loop,
            // fails at the end. More than 4608 of the 9216 pixels must be opaque.
            ++opaque;
            ASSERT_LE(ChannelDifference(icon.pixels[i], picture.pixels[i]), kPaletteTolerance)
                << "colour differs at pixel " << i % icon.width << ", " << i / icon.width;
        }
    }
    // The ball fills most of the square.
    EXPECT_GT(opaque, kIconSide * kIconSide / 2);
}

}  // namespace
