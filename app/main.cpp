// The program's start outside Windows: hands over to WinMain as the Windows
// start-up would, with the program's module handle and the arguments after
// the program's name as one command line, each quoted so that WinMain reads
// them back unchanged. On Windows the system's start-up calls WinMain itself
// and this file holds nothing.
#include <string>

#include "app/command_line.h"
#include <windows.h>

#ifndef _WIN32
int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (!commandLine.empty()) {
            commandLine += ' ';
        }
        commandLine += QuoteArgument(argv[i]);
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
#endif
