#include "app/window_procedure.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "gui/gui.h"
#include "platform/win32/window_platform.h"
#include "tests/support/temp_dir.h"

namespace {

struct MappingCase {
    RECT clientRect;
    POINT client;
    int32_t x;
    int32_t y;
};

TEST(MapCursor, ScalesIntoTheVirtualSpaceDividingFirst) {
    const MappingCase cases[] = {
        {{0, 0, 1024, 768}, {1023, 767}, 1023, 767},  // 1025 / 1024 * 1023 = 1023.999
        {{0, 0, 1024, 768}, {0, 0}, 0, 0},
        {{0, 0, 1024, 768}, {1024, 768}, 1025, 769},
        {{0, 0, 512, 384}, {100, 100}, 200, 200},
        {{0, 0, 2048, 1536}, {2047, 1535}, 1024, 768},
        {{0, 0, 1024, 768}, {-3, -1}, -3, -1},  // truncated toward zero
        {{10, 20, 522, 404}, {100, 100}, 200, 200},
        // Dividing first rounds 1025 / 500 * 60 just below 123.
        {{0, 0, 500, 375}, {60, 100}, 122, 205},
    };
    for (const MappingCase& c : cases) {
        int32_t x = -99;
        int32_t y = -99;
        EXPECT_TRUE(MapCursor(c.client, c.clientRect, &x, &y));
        EXPECT_EQ(x, c.x) << c.client.x << " in " << c.clientRect.right - c.clientRect.left;
        EXPECT_EQ(y, c.y) << c.client.y << " in " << c.clientRect.bottom - c.clientRect.top;
    }
}

// A client area of another shape shows the picture at its largest size with
// its aspect kept, centred: the cursor is mapped through that place, and a
// position on a black bar lands outside the virtual space.
TEST(MapCursor, OtherShapesMapThroughThePicturesPlaceAndBarsFallOutside) {
    const MappingCase cases[] = {
        // 1366 x 768: the picture at 1024 x 768 from column 171 on.
        {{0, 0, 1366, 768}, {171, 0}, 0, 0},
        {{0, 0, 1366, 768}, {171 + 512, 384}, 512, 384},
        {{0, 0, 1366, 768}, {1194, 767}, 1023, 767},
        {{0, 0, 1366, 768}, {170, 300}, -2, 300},     // left bar
        {{0, 0, 1366, 768}, {1195, 300}, 1025, 300},  // right bar
        {{0, 0, 1366, 768}, {0, 300}, -172, 300},
        // 1920 x 1059 (maximised under a title bar): 1412 x 1059 from column 254.
        {{0, 0, 1920, 1059}, {254 + 706, 529}, 512, 384},
        {{0, 0, 1920, 1059}, {253, 529}, -1, 384},
        // 1024 x 1000: the picture from row 116 on.
        {{0, 0, 1024, 1000}, {512, 116}, 512, 0},
        {{0, 0, 1024, 1000}, {512, 115}, 512, -2},
        {{0, 0, 1024, 1000}, {512, 884}, 512, 769},  // bottom bar
    };
    for (const MappingCase& c : cases) {
        int32_t x = -99;
        int32_t y = -99;
        EXPECT_TRUE(MapCursor(c.client, c.clientRect, &x, &y));
        EXPECT_EQ(x, c.x) << c.client.x << " in " << c.clientRect.right - c.clientRect.left;
        EXPECT_EQ(y, c.y) << c.client.y << " in " << c.clientRect.bottom - c.clientRect.top;
    }
}

TEST(MapCursor, ZeroSizedClientAreaLeavesThePositionAsItWas) {
    // One side of zero is enough to refuse the mapping, since each side is a divisor. The false
    // return and the untouched outputs let the last cursor position stand.
    const RECT emptyAreas[] = {{0, 0, 0, 0}, {0, 0, 1024, 0}, {0, 0, 0, 768}};
    for (const RECT& area : emptyAreas) {
        int32_t x = 321;
        int32_t y = 123;
        EXPECT_FALSE(MapCursor(POINT{50, 60}, area, &x, &y));
        EXPECT_EQ(x, 321);
        EXPECT_EQ(y, 123);
    }
}

// What the widget container's callback received.
std::vector<std::pair<int, int>>& Calls() {
    // The callback is a plain function with no object to write to, so the record is static. It
    // outlives a single test, which is why SetUp clears it.
    static std::vector<std::pair<int, int>> calls;
    return calls;
}
void RecordingCallback(int eventId, int param) {
    Calls().emplace_back(eventId, param);
}

// The window procedure on a headless window with the program's class, the
// log in a scratch folder and a device, as the program has them.
class WndProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.Open(m_Dir.File("Log.txt"));
        Calls().clear();
        m_Gui.m_Callback = RecordingCallback;
        g_active = true;
        g_gui = nullptr;
        g_mouseX = 0;
        g_mouseY = 0;
    }

    void TearDown() override {
        // DestroyWindow can still send messages to WndProc, so the device goes first, the scripted
        // layer stays until the window is gone and the log closes last.
        delete g_dx;
        g_dx = nullptr;
        if (g_hWnd) {
            DestroyWindow(g_hWnd);
        }
        g_hWnd = nullptr;
        g_gui = nullptr;
        g_active = false;
        platform::ResetWindowLayer();
        g_log.Close();
    }

    // Opens the window on the scripted layer and makes the device for it.
    void Open(const std::string& script) {
        std::string error;
        ASSERT_TRUE(platform::UseScriptedWindowLayer(script, &error)) << error;
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = WndProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = "BrelkSimul";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        // The rectangle is grown by the frame so that the client area itself measures 1024 x 768.
        // The positions expected in the mouse tests rest on that size.
        RECT rect = {0, 0, 1024, 768};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        g_hWnd = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, "BrelkSimul", "Brelk", WS_OVERLAPPEDWINDOW, 10, 10,
                                 rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(g_hWnd, nullptr);
        ShowWindow(g_hWnd, SW_SHOW);
        g_dx = new cDirectX();
        ASSERT_NE(g_dx->device, nullptr);
    }

    // Dispatches the messages the script gives until it waits or ends.
    void Pump(int messages) {
        // PeekMessageA does not block, so the count is an upper limit. The tests step through a
        // script by counting one message for each of its lines.
        MSG message{};
        for (int i = 0; i < messages; ++i) {
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                return;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    std::string LogText() const { return ReadWholeFile(m_Dir.File("Log.txt")); }

    TempDir m_Dir;
    cGUI m_Gui;
};

struct ActivationCase {
    WPARAM wParam;
    bool before;
    bool after;
    const char* logged;
};

TEST_F(WndProcTest, ActivationComparesTheWholeWParam) {
    // Windows keeps the activation state in the low word and the minimised flag in the high word.
    // Compared whole, 0x10000 is neither 0, 1 nor 2, so g_active keeps its old value and nothing
    // is logged.
    const ActivationCase cases[] = {
        {WA_INACTIVE, true, false, "Focus verloren\r\n"},
        {WA_INACTIVE, false, false, "Focus verloren\r\n"},
        {WA_ACTIVE, false, true, ""},
        {WA_CLICKACTIVE, false, true, ""},
        {0x10000, true, true, ""},  // inactive and minimised
        {0x10000, false, false, ""},
        {0x10001, false, false, ""},  // active, minimised flag set
        {3, false, false, ""},
    };
    for (const ActivationCase& c : cases) {
        // Opening the log again empties it, so each case sees only its own lines.
        g_log.Open(m_Dir.File("Log.txt"));
        g_active = c.before;
        WndProc(nullptr, WM_ACTIVATE, c.wParam, 0);
        EXPECT_EQ(g_active, c.after) << "wParam " << c.wParam;
        EXPECT_EQ(LogText(), c.logged) << "wParam " << c.wParam;
    }
}

TEST_F(WndProcTest, KeysReachTheContainerCallbackOnlyOnceItIsKnown) {
    WndProc(nullptr, WM_KEYDOWN, VK_LEFT, 0);
    WndProc(nullptr, WM_KEYUP, VK_LEFT, 0);
    EXPECT_TRUE(Calls().empty());

    g_gui = &m_Gui;
    WndProc(nullptr, WM_KEYDOWN, VK_LEFT, 0);
    WndProc(nullptr, WM_KEYUP, 'A', 0);
    WndProc(nullptr, WM_SYSKEYDOWN, VK_RETURN, 0);
    // Key down arrives as event 14 and key up as event 15, each with the key code. The system key
    // message adds no entry.
    const std::vector<std::pair<int, int>> expected = {{14, VK_LEFT}, {15, 'A'}};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(WndProcTest, DestroyPostsTheQuitMessageWithCodeZero) {
    Open("wait 1\n");
    WndProc(g_hWnd, WM_DESTROY, 0, 0);
    MSG message{};
    bool quit = false;
    // Other messages may be queued ahead of the quit message, so the loop reads past them.
    // PeekMessageA returns true for WM_QUIT too, unlike GetMessage, so the message has to be
    // checked by its number.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            break;
        }
    }
    ASSERT_TRUE(quit);
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(WndProcTest, MouseMovesAreMappedEvenBeforeTheContainerIsKnown) {
    Open("move 512 384\nmove 1023 767\n");
    Pump(1);
    EXPECT_EQ(g_mouseX, 512);  // 1025 / 1024 * 512 = 512.5
    EXPECT_EQ(g_mouseY, 384);
    Pump(1);
    EXPECT_EQ(g_mouseX, 1023);
    EXPECT_EQ(g_mouseY, 767);
}

TEST_F(WndProcTest, MouseMovesOfAnInactiveWindowAreIgnored) {
    Open("move 200 300\ndeactivate\nmove 600 700\n");
    Pump(1);
    EXPECT_EQ(g_mouseX, 200);
    Pump(2);
    // Shows that the deactivation was dispatched, so the unchanged position below comes from the
    // inactive state.
    EXPECT_FALSE(g_active);
    EXPECT_EQ(g_mouseX, 200);
    EXPECT_EQ(g_mouseY, 300);
}

TEST_F(WndProcTest, MouseMoveOverAMinimisedWindowKeepsThePosition) {
    Open("move 200 300\nminimise\nmove 600 700\n");
    Pump(2);
    ASSERT_EQ(g_mouseX, 200);
    // The minimise leaves the window active (its wParam carries the flag);
    // the client area now measures 0 x 0.
    EXPECT_TRUE(g_active);
    Pump(1);
    EXPECT_EQ(g_mouseX, 200);
    EXPECT_EQ(g_mouseY, 300);
}

TEST_F(WndProcTest, MouseMovesNeedTheDevice) {
    Open("move 200 300\n");
    // The device is only hidden while the move is dispatched. It is put back because TearDown
    // deletes whatever g_dx points to.
    cDirectX* const dx = g_dx;
    g_dx = nullptr;
    Pump(1);
    g_dx = dx;
    EXPECT_EQ(g_mouseX, 0);
    EXPECT_EQ(g_mouseY, 0);
}

}  // namespace
