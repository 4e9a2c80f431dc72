// The program's start outside Windows: hands over to WinMain as the Windows
// start-up would, with the program's module handle and an empty command line.
// On Windows the system's start-up calls WinMain itself and this file holds nothing.
#include <windows.h>

#ifndef _WIN32
int main() {
    static char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
#endif
