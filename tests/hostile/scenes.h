// What the end-to-end runs share: the widgets' client positions, script
// pieces, the shutdown lines of the log and pixel counts.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/reference_frames.h"

namespace scenes {

struct Point {
    int x;
    int y;
};

// The middle of each widget's picture on the 1024 x 768 client area.
inline constexpr Point kStart = {765, 618};
inline constexpr Point kEnd = {1000, 746};
inline constexpr Point kInfo = {978, 32};
inline constexpr Point kEnglishLabel = {757, 45};
inline constexpr Point kTurkishLabel = {875, 13};

inline constexpr uint32_t kFieldGreen = 0xFF00A918;

std::string Move(Point at);
std::string Click(Point at);
// The point at the same place of a client area of another size, where the
// picture is shown at its largest size with its aspect kept, centred.
Point Scaled(Point at, int clientWidth, int clientHeight);

// The shutdown's lines end the log: teardown, resources, device, window,
// class. With End the window is destroyed by the shutdown (and loses the
// focus first); after the close box it is gone already.
void ExpectCleanShutdown(const std::string& log, bool endedByEnd);

int PixelsOfColour(const Picture& picture, uint32_t colour);
int PixelsNotOfColour(const Picture& picture, uint32_t colour);
// Pixels whose colour differs by more than a small tolerance in a channel.
int DifferingPixels(const Picture& a, const Picture& b);

}  // namespace scenes
