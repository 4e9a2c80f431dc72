/*
 * Walks the text byte by byte and appends one, two or three UTF-8 bytes for each.
 */
#include "platform/win32/text_encoding.h"

namespace platform::win32 {
namespace {

constexpr unsigned char kEuroByte = 0x80;

}  // namespace

std::string Utf8FromWindows1252(const std::string& text) {
    std::string utf8;
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c == kEuroByte) {
            utf8 += "\xE2\x82\xAC";
        } else {
            // 0xE9 gives 0xC3 from its top two bits and 0xA9 from its low six.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

}  // namespace platform::win32
