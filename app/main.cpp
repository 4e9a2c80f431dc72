// The program's start outside Windows: hands over to WinMain as the Windows
// start-up would, with the program's module handle and an empty command line.
#include <windows.h>

int main() {
    static char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
