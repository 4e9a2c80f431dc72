// What the message functions need to know about windows, kept by window.cpp,
// and the layer's shared bookkeeping (last error, reset for tests).
#pragma once

#include "platform/windows.h"

namespace platform::win32 {

// The window procedure of a live window, or nullptr for an invalid handle.
WNDPROC WindowProcedure(HWND window);
// The one open window, or nullptr.
HWND OpenWindowHandle();

// Whether the window is the active one: it becomes so when it is shown and
// follows the activation messages the program retrieves. Only an active
// window is deactivated when it is destroyed.
void SetWindowActive(HWND window, bool active);

// Paint requests: WM_PAINT is formed while a window needs painting and no
// other message waits; BeginPaint (or DefWindowProcA) clears the request.
void RequestPaint(HWND window);
// A window (matching the filter, nullptr: any) that needs painting, or nullptr.
HWND WindowNeedingPaint(HWND filter);

// Forget every window and class without sending messages (tests).
void ResetWindows();
// Forget every queued message, the quit request and the key state (tests).
void ResetMessages();
// Drops the queued messages of a window that is gone.
void DropMessagesOf(HWND window);

// The key state as of the last retrieved key message (GetKeyState's view).
bool IsKeyDownNow(UINT key);

}  // namespace platform::win32
