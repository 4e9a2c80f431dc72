// The script's resize command: the client area takes the new size at once,
// the window is painted again, and cursor positions are the script's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "tests/platform/win32/window_test_support.h"

namespace {

// Runs resize commands through a scripted window and through the parser alone. The window test
// pumps messages until WM_QUIT and stores a MoveSeen for each mouse move, pairing the position
// with the client size at that moment. The moves thus act as probes placed after each resize in
// the script. The parser test needs no window and compares results and error texts from a table.
struct MoveSeen {
    LPARAM position;
    LONG clientWidth;
    LONG clientHeight;
};

TEST_F(HeadlessWindowTest, ResizeChangesTheClientAreaAndPaints) {
    // Each wait lets the queue run empty, when painting is due.
    HWND window = Open(
        "resize 3000 2000\nwait 1\nmove 2999 1999\nresize 1 1\nwait 1\nmove 0 0\n"
        "resize 1024 768\nwait 1\nmove 512 384\n");
    std::vector<MoveSeen> moves;
    int paints = 0;
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0)) {
        if (message.message == WM_MOUSEMOVE) {
            // The size has to be read here, while the move is handled: after the loop only the
            // last size, 1024 by 768, would be left to see.
            RECT client{};
            GetClientRect(window, &client);
            moves.push_back({message.lParam, client.right, client.bottom});
        }
        // The comparison adds 1 for a paint message and 0 for any other.
        paints += message.message == WM_PAINT;
        DispatchMessageA(&message);
    }
    ASSERT_EQ(3u, moves.size());
    // 2999, 1999 is the last pixel of a 3000 by 2000 client area.
    EXPECT_EQ(MAKELPARAM(2999, 1999), moves[0].position);
    EXPECT_EQ(3000, moves[0].clientWidth);
    EXPECT_EQ(2000, moves[0].clientHeight);
    EXPECT_EQ(1, moves[1].clientWidth);
    EXPECT_EQ(1, moves[1].clientHeight);
    EXPECT_EQ(MAKELPARAM(512, 384), moves[2].position);
    EXPECT_EQ(1024, moves[2].clientWidth);
    EXPECT_EQ(768, moves[2].clientHeight);
    // One paint for each of the three resizes.
    EXPECT_EQ(3, paints);
}

struct ResizeLine {
    const char* text;
    const char* error;  // nullptr: accepted
};

TEST(ScriptParser, ResizeTakesTwoSidesFromOneTo16384) {
    const ResizeLine cases[] = {
        {"resize 1 1", nullptr},
        {"resize 16384 16384", nullptr},
        {"resize 0 5", "line 1: client size out of range (1 to 16384)"},
        {"resize 5 16385", "line 1: client size out of range (1 to 16384)"},
        {"resize -3 4", "line 1: client size out of range (1 to 16384)"},
        {"resize 3000", "line 1: resize takes 2 argument(s), got 1"},
        {"resize wide 2", "line 1: resize needs two whole numbers"},
    };
    for (const ResizeLine& c : cases) {
        platform::headless::Script script;
        std::string error;
        const bool parsed = platform::headless::ParseScript(c.text, &script, &error);
        EXPECT_EQ(c.error == nullptr, parsed) << c.text;
        if (c.error) {
            EXPECT_EQ(c.error, error) << c.text;
        } else {
            ASSERT_EQ(1u, script.commands.size());
            EXPECT_EQ(platform::headless::ScriptOp::Resize, script.commands[0].op);
        }
    }
}

}  // namespace
