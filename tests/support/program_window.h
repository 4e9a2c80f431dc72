// The program's window as tests open it: class "BrelkSimul" with icon group
// 102, a window titled "Brelk" at (10, 10) whose client area is the given size.
#pragma once

#include "platform/windows.h"

namespace test_window {

inline constexpr const char kClassName[] = "BrelkSimul";
inline constexpr const char kTitle[] = "Brelk";

// Registers the program's class with this window procedure. False when the
// class cannot be registered (for example because it already is).
inline bool RegisterProgramClass(WNDPROC procedure) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(102));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    windowClass.hIconSm = windowClass.hIcon;
    return RegisterClassExA(&windowClass) != 0;
}

// A window of the registered class, shown; nullptr when it cannot be created.
inline HWND OpenProgramWindow(int clientWidth = 1024, int clientHeight = 768) {
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window =
        CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 10, 10, rect.right - rect.left,
                        rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window) {
        ShowWindow(window, SW_SHOW);
    }
    return window;
}

inline void CloseProgramWindow(HWND window) {
    if (window) {
        DestroyWindow(window);
    }
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
}

}  // namespace test_window
