// The window procedure: activation, painting, and the routing of keys and
// mouse messages to the world's widget container g_gui, with the cursor
// mapped into the virtual 1025 x 769 space of the mouse handlers.
#pragma once

#include <cstdint>

#include <windows.h>

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Maps a client position to the virtual space: 1025 / width times x and
// 769 / height times y, the division first, in double, truncated toward zero.
// A client area of another shape than the picture's maps through the
// picture's place in it (PicturePlace) the same way, rounded down, so that a
// position on a black bar lies outside the virtual space.
// A client area of zero width or height (a minimised window) maps nothing:
// false, and *mouseX and *mouseY keep their values.
bool MapCursor(POINT client, RECT clientRect, int32_t* mouseX, int32_t* mouseY);
