// The script's presented command: a script that begins with it acts on the
// window while the program presents without reading messages (the loading
// screen), and its messages wait in the queue.
#include <gtest/gtest.h>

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
