// The resources of the program file, as a resource script would compile them
// into it on Windows: the window icon and the accelerator table.
#pragma once

#include <vector>

#include "platform/windows.h"

namespace platform::win32 {

// The program's module handle, as GetModuleHandleA(NULL) returns it.
HINSTANCE ProgramModule();

// The picture file of an icon resource, or nullptr when there is none.
// Icon 102 becomes this PNG of the program's picture folder (platform/file.h).
const char* FindIconResource(WORD id);
inline constexpr const char* kProgramIconFile = ".\\Graphics\\brelk_icon.png";

// The entries of an accelerator table resource, or nullptr.
const std::vector<ACCEL>* FindAcceleratorResource(WORD id);

}  // namespace platform::win32
