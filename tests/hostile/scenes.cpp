/*
 * Turns widget positions into script text and judges a finished run by the end of its log and by
 * pixel counts. Scaled adapts a point to a resized window before Click writes it into the script
 * that Sandbox::Run plays; the remaining functions take the log and the screenshots that run
 * produced.
 */
#include "tests/hostile/scenes.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/hostile/sandbox.h"

namespace scenes {
namespace {

constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 768;
constexpr int kChannelTolerance = 24;

int ChannelDifference(uint32_t a, uint32_t b, int shift) {
    // The channels are made signed before subtracting, since an unsigned difference would wrap
    // below zero.
    return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

}  // namespace

std::string Move(Point at) {
    return "move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
}

std::string Click(Point at) {
    return Move(at) + "click\n";
}

// For {757, 45} at 3000 x 2000 the height limits the scale to 2.604; the picture is 2666.7 wide,
// left is 166.7 and top 0, giving {2138, 117}.
Point Scaled(Point at, int clientWidth, int clientHeight) {
    // The picture keeps its shape: the largest size that fits, centred.
    const double scale =
        std::min(static_cast<double>(clientWidth) / kClientWidth, static_cast<double>(clientHeight) / kClientHeight);
    const double left = (clientWidth - kClientWidth * scale) / 2.0;
    const double top = (clientHeight - kClientHeight * scale) / 2.0;
    return Point{static_cast<int>(left + at.x * scale), static_cast<int>(top + at.y * scale)};
}

void ExpectCleanShutdown(const std::string& log, bool endedByEnd) {
    const std::vector<std::string> lines = LogLines(log);
    // With End the shutdown destroys the active window, which first loses
    // the focus; after the close box the window is gone already.
    const size_t tail = endedByEnd ? 6 : 5;
    // Stops here on a short log, because the iterator arithmetic below would reach before its
    // first line.
    ASSERT_GE(lines.size(), tail) << log;
    const std::vector<std::string> last(lines.end() - static_cast<long>(tail), lines.end());
    EXPECT_EQ("Undulation beendet...", last[0]) << log;
    EXPECT_EQ("Restlichen Speicher freigegeben...", last[1]);
    EXPECT_EQ("DirectX beendet...FERTIG!", last[2]);
    if (endedByEnd) {
        EXPECT_EQ("Focus verloren", last[3]);
        EXPECT_EQ("+ Window Destroyed", last[4]);
    } else {
        EXPECT_EQ(0u, last[3].rfind("Fehler bei DestroyWindows ", 0)) << last[3];
    }
    EXPECT_EQ("+ Unregistered Class", last.back());
}

int PixelsOfColour(const Picture& picture, uint32_t colour) {
    int count = 0;
    for (uint32_t pixel : picture.pixels) {
        count += pixel == colour ? 1 : 0;
    }
    return count;
}

int PixelsNotOfColour(const Picture& picture, uint32_t colour) {
    return static_cast<int>(picture.pixels.size()) - PixelsOfColour(picture, colour);
}

int DifferingPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        // Pictures of different sizes count as wholly different, which also keeps the loop below
        // within both arrays.
        return static_cast<int>(std::max(a.pixels.size(), b.pixels.size()));
    }
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (ChannelDifference(a.pixels[i], b.pixels[i], shift) > kChannelTolerance) {
                ++count;
                // A pixel counts once, however many of its four bytes differ.
                break;
            }
        }
    }
    return count;
}

}  // namespace scenes
