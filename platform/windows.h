// The Win32 subset the program calls: window class and window, messages,
// accelerators, painting, cursor, and the system services (performance
// counter, Sleep, threads). Implemented over SDL2, or a scripted headless
// backend for tests and automation.
#pragma once

#include "wintypes.h"

void WINAPI PostQuitMessage(int nExitCode);
