/*
 * Works out where the picture lies in a client area and presents the back buffer there, leaving
 * the scaling to Present.
 */
#include "app/picture_place.h"

#include "device/directx.h"
#include "platform/win32/window_fit.h"
#include <d3d9.h>

RECT PicturePlace(const RECT& clientRect) {
    const int width = clientRect.right - clientRect.left;
    const int height = clientRect.bottom - clientRect.top;
    const platform::win32::ScreenRect place =
        platform::win32::PictureRect(width, height, kPictureWidth, kPictureHeight);
    // PictureRect gets only sizes, so the client area's corner is added back. A 2048 x 768 area
    // starting at 0 gives left 512 and right 1536.
    const LONG left = clientRect.left + place.x;
    const LONG top = clientRect.top + place.y;
    return RECT{left, top, left + place.width, top + place.height};
}

HRESULT PresentPicture(IDirect3DDevice9* device, HWND window) {
    RECT client{};
    // Without a client size no place can be worked out, so Present gets its defaults.
    if (!window || !GetClientRect(window, &client)) {
        return device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    const RECT place = PicturePlace(client);
    const bool whole = place.left == client.left && place.top == client.top && place.right == client.right &&
                       place.bottom == client.bottom;
    return device->Present(nullptr, whole ? nullptr : &place, nullptr, nullptr);
}
