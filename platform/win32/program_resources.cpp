// The program's resources: icon group 102 and accelerator table 4 with
// Alt+Return giving command 40001.
#include "platform/win32/program_resources.h"

namespace platform::win32 {
namespace {

constexpr WORD kIconId = 102;
constexpr WORD kAcceleratorTableId = 4;
constexpr WORD kAltReturnCommand = 40001;
constexpr uintptr_t kModuleAddress = 0x400000;  // where Windows loads a program

}  // namespace

HINSTANCE ProgramModule() {
    return reinterpret_cast<HINSTANCE>(kModuleAddress);
}

const char* FindIconResource(WORD id) {
    return id == kIconId ? kProgramIconFile : nullptr;
}

const std::vector<ACCEL>* FindAcceleratorResource(WORD id) {
    static const std::vector<ACCEL> table = {
        {FVIRTKEY | FALT | FNOINVERT, VK_RETURN, kAltReturnCommand},
    };
    return id == kAcceleratorTableId ? &table : nullptr;
}

}  // namespace platform::win32
