#include "app/window_procedure.h"

#include <cmath>
#include <ostream>

#include "app/picture_place.h"
#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "gui/gui.h"
#include "gui/mouse.h"

namespace {

// The virtual space is one pixel wider and taller than the picture, on
// purpose: the program has always scaled the cursor by 1025 and 769 (the
// division first, in double). A client area of the picture's size maps onto
// itself pixel for pixel, a larger one a fraction further right and down;
// the mapping tests hold these numbers.
constexpr double kVirtualWidth = 1025.0;
constexpr double kVirtualHeight = 769.0;

// Reads the cursor, maps it into g_mouseX / g_mouseY.
void UpdateMousePosition(HWND window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (g_dx->windowed) {
        ScreenToClient(window, &cursor);
    }
    RECT clientRect{};
    GetClientRect(window, &clientRect);
    MapCursor(cursor, clientRect, &g_mouseX, &g_mouseY);
}

void OnActivate(WPARAM wParam) {
    // The whole wParam counts: an activation carrying the minimised flag in
    // its high word changes nothing.
    if (wParam == WA_INACTIVE) {
        g_log << "Focus verloren" << std::endl;
        g_active = false;
        return;
    }
    if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
        g_active = true;
    }
}

void OnPaint(HWND window) {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
}

}  // namespace

bool MapCursor(POINT client, RECT clientRect, int32_t* mouseX, int32_t* mouseY) {
    const LONG width = clientRect.right - clientRect.left;
    const LONG height = clientRect.bottom - clientRect.top;
    if (width == 0 || height == 0) {
        return false;
    }
    const RECT place = PicturePlace(clientRect);
    const LONG placeWidth = place.right - place.left;
    const LONG placeHeight = place.bottom - place.top;
    if (placeWidth == width && placeHeight == height) {
        *mouseX = static_cast<int32_t>(kVirtualWidth / width * client.x);
        *mouseY = static_cast<int32_t>(kVirtualHeight / height * client.y);
        return true;
    }
    // The picture with bars around it: the same scaling through its place.
    // Rounded down, so that a bar maps outside the virtual space (below 0 or
    // beyond 1024 x 768), where no widget lies.
    *mouseX = static_cast<int32_t>(std::floor(kVirtualWidth / placeWidth * (client.x - place.left)));
    *mouseY = static_cast<int32_t>(std::floor(kVirtualHeight / placeHeight * (client.y - place.top)));
    return true;
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        case WM_ACTIVATE:
            OnActivate(wParam);
            break;
        case WM_PAINT:
            OnPaint(window);
            break;
        // Keys go to the widget container, which hands them to its callback.
        case WM_KEYDOWN:
            if (g_gui) {
                g_gui->KeyDown(wParam);
            }
            break;
        case WM_KEYUP:
            if (g_gui) {
                g_gui->KeyUp(wParam);
            }
            break;
        case WM_MOUSEMOVE:
            if (g_active && g_dx && g_dx->device) {
                UpdateMousePosition(window);
                if (g_gui) {
                    OnMouseMove();
                }
            }
            break;
        case WM_LBUTTONDOWN:
            if (g_gui) {
                OnMouseDown();
            }
            break;
        case WM_LBUTTONUP:
            if (g_gui) {
                OnMouseUp();
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
