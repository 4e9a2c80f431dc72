#include "platform/win32/window_fit.h"

#include <algorithm>
#include <cstdint>

namespace platform::win32 {
namespace {

// a * b / c rounded to the nearest integer, in 64 bits.
int ScaledRounded(int a, int b, int c) {
    const int64_t product = static_cast<int64_t>(a) * b;
    return static_cast<int>((2 * product + c) / (2 * static_cast<int64_t>(c)));
}

// The requested size, or the largest one of its aspect within the room.
void FitSize(int width, int height, int roomWidth, int roomHeight, int* fitWidth, int* fitHeight) {
    *fitWidth = width;
    *fitHeight = height;
    if (width <= roomWidth && height <= roomHeight) {
        return;
    }
    // Compare width / height with roomWidth / roomHeight without dividing.
    const bool widthBound = static_cast<int64_t>(width) * roomHeight > static_cast<int64_t>(height) * roomWidth;
    if (widthBound) {
        *fitWidth = roomWidth;
        *fitHeight = std::clamp(ScaledRounded(height, roomWidth, width), 1, roomHeight);
    } else {
        *fitHeight = roomHeight;
        *fitWidth = std::clamp(ScaledRounded(width, roomHeight, height), 1, roomWidth);
    }
}

// The start of a span of `length` placed as near `wanted` as the span
// [first, first + room) allows.
int Place(int wanted, int length, int first, int room) {
    return std::clamp(wanted, first, first + room - length);
}

}  // namespace

ScreenRect FitClientArea(const ScreenRect& requested, const ScreenRect& usable, const FrameSize& frame) {
    const int roomWidth = usable.width - frame.left - frame.right;
    const int roomHeight = usable.height - frame.top - frame.bottom;
    if (roomWidth < 1 || roomHeight < 1 || requested.width < 1 || requested.height < 1) {
        return requested;
    }
    ScreenRect fitted;
    FitSize(requested.width, requested.height, roomWidth, roomHeight, &fitted.width, &fitted.height);
    fitted.x = Place(requested.x, fitted.width, usable.x + frame.left, roomWidth);
    fitted.y = Place(requested.y, fitted.height, usable.y + frame.top, roomHeight);
    return fitted;
}

ScreenRect PictureRect(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    const ScreenRect whole{0, 0, areaWidth, areaHeight};
    if (areaWidth < 1 || areaHeight < 1 || pictureWidth < 1 || pictureHeight < 1) {
        return whole;
    }
    const int64_t areaSpan = static_cast<int64_t>(areaWidth) * pictureHeight;
    const int64_t pictureSpan = static_cast<int64_t>(areaHeight) * pictureWidth;
    if (areaSpan == pictureSpan) {
        return whole;
    }
    ScreenRect picture = whole;
    if (areaSpan > pictureSpan) {
        // Wider than the picture: bars left and right.
        picture.width = std::clamp(ScaledRounded(pictureWidth, areaHeight, pictureHeight), 1, areaWidth);
        picture.x = (areaWidth - picture.width) / 2;
    } else {
        picture.height = std::clamp(ScaledRounded(pictureHeight, areaWidth, pictureWidth), 1, areaHeight);
        picture.y = (areaHeight - picture.height) / 2;
    }
    return picture;
}

}  // namespace platform::win32
