// Where the 1024 x 768 picture is shown in the window: a client area of the
// picture's shape is filled by it; any other (a maximised or freely resized
// window) shows it at the largest size with its aspect kept, centred, with
// black bars around it. The presentation and the cursor mapping both go
// through this one place.
#pragma once

#include <d3d9.h>
#include <windows.h>

// The picture's place in a client rectangle, in client coordinates.
RECT PicturePlace(const RECT& clientRect);

// Presents the device's back buffer into the picture's place in the device's
// window: Present(NULL, NULL, NULL, NULL) where the place is the whole client
// area, a destination rectangle otherwise. Any thread.
HRESULT PresentPicture(IDirect3DDevice9* device, HWND window);
