// Window titles and other texts of the program are Windows-1252 bytes; the
// systems underneath the window layer (SDL2, a web page) want UTF-8.
#pragma once

#include <string>

namespace platform::win32 {

// Bytes below 0x80 stay as they are, the euro sign 0x80 becomes U+20AC and the
// other bytes the Latin-1 character of the same value.
std::string Utf8FromWindows1252(const std::string& text);

}  // namespace platform::win32
