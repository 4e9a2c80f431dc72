// Standard file access under the program's Windows-style names: ".\Graphics\Kugel00.png"
// names the file ./Graphics/Kugel00.png here.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The native path for a Windows-style name ('\' becomes '/').
std::string NativePath(const std::string& name);

// fopen under the native path.
FILE* OpenFile(const std::string& name, const char* mode);

}  // namespace platform
