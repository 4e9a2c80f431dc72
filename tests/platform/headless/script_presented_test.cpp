// The script's presented command: a script that begins with it acts on the
// window while the program presents without reading messages (the loading
// screen), and its messages wait in the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "tests/platform/win32/window_test_support.h"

namespace {

constexpr uint32_t kLoadingColour = 0xFF00A918;

std::vector<UINT> MessagesUntilQuit() {
    std::vector<UINT> messages;
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0)) {
        if (message.message != WM_PAINT) {
            messages.push_back(message.message);
        }
        DispatchMessageA(&message);
    }
    return messages;
}

TEST_F(HeadlessWindowTest, PresentedCountMinimisesAndClosesBeforeTheFirstMessage) {
    HWND window = Open("presented 2\nminimise\nclose\n");
    platform::IPresentTarget* target = platform::GetPresentTarget();
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(S_OK, PresentColour(kLoadingColour));
    EXPECT_FALSE(target->IsOccluded(window));
    EXPECT_EQ(S_OK, PresentColour(kLoadingColour));
    // The second picture let the script run: the window is minimised now.
    EXPECT_TRUE(target->IsOccluded(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(0, client.right);

    const std::vector<UINT> messages = MessagesUntilQuit();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(static_cast<UINT>(WM_ACTIVATE), messages[0]);
    EXPECT_EQ(static_cast<UINT>(WM_CLOSE), messages[1]);
}

TEST_F(HeadlessWindowTest, PresentedLaterInTheScriptWaitsForTheCount) {
    HWND window = Open("move 5 5\npresented 3\nmove 7 7\n");
    MSG message = {};
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_MOUSEMOVE), message.message);
    EXPECT_EQ(MAKELPARAM(5, 5), message.lParam);
    // Nothing more until the third picture.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    PresentColour(kLoadingColour);
    PresentColour(kLoadingColour);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    PresentColour(kLoadingColour);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(MAKELPARAM(7, 7), message.lParam);
    (void)window;
}

// The loading screen's thread: counts its pictures' pauses until told to end.
std::atomic<int> g_pauses{0};
std::atomic<bool> g_stop{false};

DWORD WINAPI PausingScreen(LPVOID) {
    while (!g_stop) {
        ++g_pauses;
        Sleep(1);
    }
    return 0;
}

DWORD WINAPI Quiet(LPVOID) {
    return 0;
}

// With loading N first, the thread that starts the loading screen's thread
// goes on only once that screen has paused N times; a later thread, which
// never pauses, is not held (it would be for a minute), and without the
// command nothing is.
TEST_F(HeadlessWindowTest, LoadingHoldsTheStarterUntilTheScreenPausedAsOftenAsTheScriptSays) {
    for (const int pauses : {0, 1, 3, 40}) {
        Open(pauses > 0 ? "loading " + std::to_string(pauses) + "\n" : std::string("wait 1\n"));
        g_pauses = 0;
        g_stop = false;
        HANDLE screen = CreateThread(nullptr, 0, pauses > 0 ? PausingScreen : Quiet, nullptr, 0, nullptr);
        ASSERT_NE(nullptr, screen);
        EXPECT_GE(g_pauses, pauses);
        g_stop = true;
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(screen, INFINITE));
        CloseHandle(screen);
        HANDLE next = CreateThread(nullptr, 0, Quiet, nullptr, 0, nullptr);
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(next, INFINITE));
        CloseHandle(next);
        platform::ResetWindowLayer();
    }
}

TEST(ScriptParser, PresentedCountsFromOne) {
    platform::headless::Script script;
    std::string error;
    EXPECT_TRUE(platform::headless::ParseScript("presented 1\npresented 1000000000\n", &script, &error)) << error;
    EXPECT_FALSE(platform::headless::ParseScript("presented 0", &script, &error));
    EXPECT_EQ("line 1: presented needs a number of pictures from 1 to 1000000000", error);
    EXPECT_FALSE(platform::headless::ParseScript("presented", &script, &error));
    EXPECT_EQ("line 1: presented takes 1 argument(s), got 0", error);
}

}  // namespace
