// Where a window goes on a display that may be smaller than the window asked
// for: the client area is moved, and shrunk with its aspect kept when it must,
// so that the whole window, frame included, lies in the display's usable area;
// and where a picture goes in a client area of another shape. No Win32 types:
// the Windows build uses these too.
#pragma once

namespace platform::win32 {

// A rectangle on the screen: top-left corner and size, in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// The window frame around the client area, in pixels on each side.
struct FrameSize {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const FrameSize&) const = default;
};

// The client area that a window asking for `requested` (client position and
// size) gets on a display whose usable area is `usable`, with `frame` around
// it. A window that fits keeps its size and, where it can, its position; one
// that does not is shrunk to the largest size of the same aspect that fits.
// When not even a one-pixel client area fits, the request stands.
ScreenRect FitClientArea(const ScreenRect& requested, const ScreenRect& usable, const FrameSize& frame);

// Where a picture of pictureWidth x pictureHeight is shown in an area of
// areaWidth x areaHeight: at the largest size with its aspect kept, centred
// (the rest of the area is left for black bars). An area of the picture's
// own shape is filled exactly; an empty area or picture gives the whole area.
ScreenRect PictureRect(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

}  // namespace platform::win32
