// The window's fit on a display: the program's window (client area 1024 x 768
// at (18, 41)) and others on displays of the sizes classrooms have, with and
// without a window frame and panels that take part of the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/window_fit.h"

namespace {

using platform::win32::FitClientArea;
using platform::win32::FrameSize;
using platform::win32::PictureRect;
using platform::win32::ScreenRect;

constexpr ScreenRect kProgramWindow = {18, 41, 1024, 768};
constexpr FrameSize kNoFrame = {0, 0, 0, 0};
constexpr FrameSize kTitledFrame = {4, 24, 4, 4};

struct FitCase {
    std::string name;
    ScreenRect requested;
    ScreenRect usable;
    FrameSize frame;
    ScreenRect expected;
};

std::string Describe(const ScreenRect& rect) {
    return "(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ") " + std::to_string(rect.width) + " x " +
           std::to_string(rect.height);
}

TEST(WindowFitTest, PlacesAndSizesTheClientArea) {
    const std::vector<FitCase> cases = {
        {"room to spare: as asked", kProgramWindow, {0, 0, 1280, 1024}, kNoFrame, {18, 41, 1024, 768}},
        {"1024 x 768 without a frame: moved to the corner",
         kProgramWindow,
         {0, 0, 1024, 768},
         kNoFrame,
         {0, 0, 1024, 768}},
        {"1366 x 768 without a frame: moved up only", kProgramWindow, {0, 0, 1366, 768}, kNoFrame, {18, 0, 1024, 768}},
        {"800 x 600: shrunk to the whole screen", kProgramWindow, {0, 0, 800, 600}, kNoFrame, {0, 0, 800, 600}},
        {"1024 x 768 with a title bar: shrunk below it",
         kProgramWindow,
         {0, 0, 1024, 768},
         kTitledFrame,
         {18, 24, 987, 740}},
        {"1366 x 768 with a bottom panel", kProgramWindow, {0, 0, 1366, 728}, kNoFrame, {18, 0, 971, 728}},
        {"panels on the left and at the top", kProgramWindow, {48, 27, 1318, 741}, kNoFrame, {48, 27, 988, 741}},
        {"a second display to the right", {1300, 41, 1024, 768}, {1280, 0, 1024, 768}, kNoFrame, {1280, 0, 1024, 768}},
        {"portrait display: the width bounds", kProgramWindow, {0, 0, 640, 800}, kNoFrame, {0, 41, 640, 480}},
        {"fits but hangs over the right and bottom",
         {900, 700, 400, 300},
         {0, 0, 1024, 768},
         kNoFrame,
         {624, 468, 400, 300}},
        {"frame larger than the display: the request stands",
         kProgramWindow,
         {0, 0, 20, 20},
         {10, 10, 10, 10},
         {18, 41, 1024, 768}},
    };
    for (const FitCase& fit : cases) {
        const ScreenRect got = FitClientArea(fit.requested, fit.usable, fit.frame);
        EXPECT_EQ(fit.expected, got) << fit.name << ": got " << Describe(got) << ", expected "
                                     << Describe(fit.expected);
    }
}

// Over a range of display sizes and frames, the window with its frame lies
// in the usable area, and a shrunk client area keeps the picture's aspect to
// the nearest pixel.
TEST(WindowFitTest, TheFramedWindowLiesInTheUsableAreaWithTheAspectKept) {
    const std::vector<FrameSize> frames = {kNoFrame, kTitledFrame, {1, 30, 2, 7}};
    for (const FrameSize& frame : frames) {
        for (int width = 300; width <= 1400; width += 37) {
            for (int height = 200; height <= 1100; height += 41) {
                const ScreenRect usable = {5, 3, width, height};
                const ScreenRect got = FitClientArea(kProgramWindow, usable, frame);
                const std::string where = "display " + Describe(usable) + ", client " + Describe(got);
                EXPECT_GE(got.x - frame.left, usable.x) << where;
                EXPECT_GE(got.y - frame.top, usable.y) << where;
                EXPECT_LE(got.x + got.width + frame.right, usable.x + usable.width) << where;
                EXPECT_LE(got.y + got.height + frame.bottom, usable.y + usable.height) << where;
                // height / width against 768 / 1024 within half a pixel of height.
                const long aspectError = std::labs(static_cast<long>(got.height) * kProgramWindow.width -
                                                   static_cast<long>(got.width) * kProgramWindow.height);
                EXPECT_LE(2 * aspectError, static_cast<long>(kProgramWindow.width)) << where;
                const bool fullSize = got.width == kProgramWindow.width && got.height == kProgramWindow.height;
                const bool touchesAnEdge =
                    got.width + frame.left + frame.right == width || got.height + frame.top + frame.bottom == height;
                EXPECT_TRUE(fullSize || touchesAnEdge) << "shrunk more than needed: " << where;
            }
        }
    }
}

// The picture in a client area: the whole area where it has the picture's
// shape, else the largest size of the picture's aspect, centred.
TEST(PictureRectTest, LargestSizeOfThePicturesAspectCentred) {
    struct Case {
        int width;
        int height;
        ScreenRect expected;
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},      // the picture's own shape, any size
        {512, 384, {0, 0, 512, 384}},        //
        {983, 737, {0, 0, 983, 737}},        // within half a pixel of the shape
        {1366, 768, {171, 0, 1024, 768}},    // bars left and right
        {1366, 749, {183, 0, 999, 749}},     // maximised under a title bar
        {1920, 1061, {252, 0, 1415, 1061}},  //
        {1020, 745, {13, 0, 993, 745}},      // Wine, maximised at 1024 x 768
        {1024, 1000, {0, 116, 1024, 768}},   // bars above and below
        {3000, 2000, {166, 0, 2667, 2000}},  //
        {1, 1, {0, 0, 1, 1}},                // never smaller than a pixel
        {0, 768, {0, 0, 0, 768}},            // nothing to place in
        {1024, 0, {0, 0, 1024, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureRect(c.width, c.height, 1024, 768), c.expected)
            << c.width << " x " << c.height << ": " << Describe(PictureRect(c.width, c.height, 1024, 768));
    }
}

}  // namespace
