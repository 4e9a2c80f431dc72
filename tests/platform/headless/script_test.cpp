// The headless backend's script: bad lines are refused with their number,
// the virtual counter gives exactly the pass rate asked for, and screenshots
// show the picture of the pass they wait for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>

#include "platform/codec/png_file.h"
#include "platform/headless/script.h"
#include "tests/platform/win32/window_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

// Follows scripts from text to their effect on a window. Bad texts go through
// UseScriptedWindowLayer and good ones through ParseScript, while the ScriptVariable tests write a
// file and name it in BRELK_SCRIPT, which is read when a window is created. The remaining tests
// open a window with a script and check the counter or the saved screenshots. The window layer and
// the environment are shared by the whole process, so tests that change them here put them back
// for the next one.
struct BadScript {
    const char* text;
    const char* error;
};

// Test names show the script on one line.
void PrintTo(const BadScript& script, std::ostream* out) {
    // A line feed becomes "; " and a carriage return is dropped, so "wait 1\r\nrate 17" is shown
    // as "wait 1; rate 17".
    for (const char* c = script.text; *c; ++c) {
        if (*c == '\n') {
            *out << "; ";
        } else if (*c != '\r') {
            *out << *c;
        }
    }
}

class RefusedScript : public ::testing::TestWithParam<BadScript> {
protected:
    // Runs even when an expectation failed, so a script accepted by mistake does not stay active
    // for the next test.
    void TearDown() override { platform::ResetWindowLayer(); }
};

TEST_P(RefusedScript, NamesTheLine) {
    std::string error;
    EXPECT_FALSE(platform::UseScriptedWindowLayer(GetParam().text, &error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Headless, RefusedScript,
    ::testing::Values(
        BadScript{"jump", "line 1: unknown command 'jump'"},
        BadScript{"# setting up\n\nmove 10\n", "line 3: move takes 2 argument(s), got 1"},
        BadScript{"move 10 y", "line 1: move needs two whole numbers"},
        BadScript{"move 40000 0", "line 1: position out of range"},
        BadScript{"click\nclick now", "line 2: click takes 0 argument(s), got 1"},
        BadScript{"key NOPE", "line 1: unknown virtual key 'NOPE'"},
        BadScript{"key 300", "line 1: unknown virtual key '300'"},
        BadScript{"wait -1", "line 1: wait needs a number of passes from 0 to 1000000000"},
        BadScript{"wait 1\r\nrate 17",
                  "line 2: rate needs a pass rate that divides 720720000 (for example 30, 50, 60, 75, 100, 120)"},
        BadScript{"screenshot   # no name", "line 1: screenshot needs a file name"},
        BadScript{"quit 1 2", "line 1: quit takes at most one exit code"},
        BadScript{"loading 0", "line 1: loading needs a number of pauses from 1 to 1000"},
        BadScript{"loading 1001", "line 1: loading needs a number of pauses from 1 to 1000"},
        BadScript{"presented 1\nloading 2", "line 2: loading must be the first command"}));

// Besides the values, this pins down the spellings accepted: commands and key names in either
// case, leading blanks, a trailing comment, and "minimize" for the Minimise command.
TEST(ScriptParser, ReadsEveryCommand) {
    platform::headless::Script script;
    std::string error;
    ASSERT_TRUE(platform::headless::ParseScript(
        "  MOVE -3 4   # comment\nclick\nkeydown vk_menu\nkey 7\nkey 13\nscreenshot shots/a b.png\nrate 144\n"
        "quit\nminimize\n",
        &script, &error))
        << error;
    // Must stop the test on a mismatch, since the lines below index up to commands[8].
    ASSERT_EQ(script.commands.size(), 9u);
    EXPECT_EQ(script.commands[0].x, -3);
    EXPECT_EQ(script.commands[0].line, 1);
    EXPECT_EQ(script.commands[2].key, static_cast<UINT>(VK_MENU));
    EXPECT_EQ(script.commands[3].key, static_cast<UINT>('7'));        // one character: that key
    EXPECT_EQ(script.commands[4].key, static_cast<UINT>(VK_RETURN));  // a number: the code
    // The blank belongs to the file name; the rest of the line is one argument.
    EXPECT_EQ(script.commands[5].path, "shots/a b.png");
    EXPECT_EQ(script.commands[6].number, 144);
    // A quit without an exit code gives 0.
    EXPECT_EQ(script.commands[7].number, 0);
    EXPECT_EQ(script.commands[8].op, platform::headless::ScriptOp::Minimise);
}

TEST(ScriptVariable, ABadScriptFileMakesWindowCreationFail) {
    TempDir dir;
    const std::string path = dir.File("bad.txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the window layer reads it.
    std::ofstream(path) << "move 1 2\nwait soon\n";
    setenv("BRELK_SCRIPT", path.c_str(), 1);
    // Drops any layer already in use, so that the new value of the variable takes effect.
    platform::ResetWindowLayer();
    // Capturing starts before the first window call, so the message is caught whichever of the two
    // creation calls prints it.
    testing::internal::CaptureStderr();
    HWND window = CreateWindowExA(0, "Nothing", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window, nullptr);

    // With its class registered, the second window has no other reason to fail than the script.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordingWndProc;
    windowClass.lpszClassName = "BrelkSimul";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window = CreateWindowExA(0, "BrelkSimul", "Brelk", WS_OVERLAPPEDWINDOW, 10, 10, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    // Read straight after the failed call, because the clean-up below may change the last error.
    const DWORD error = GetLastError();
    const std::string message = testing::internal::GetCapturedStderr();
    unsetenv("BRELK_SCRIPT");
    platform::ResetWindowLayer();

    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_NE(message.find("line 2: wait needs a number"), std::string::npos) << message;
}

TEST(ScriptVariable, AScriptFileSelectsTheHeadlessBackend) {
    TempDir dir;
    const std::string path = dir.File("good.txt");
    std::ofstream(path) << "move 7 8\n";
    setenv("BRELK_SCRIPT", path.c_str(), 1);
    platform::ResetWindowLayer();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordingWndProc;
    windowClass.lpszClassName = "BrelkSimul";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "BrelkSimul", "Brelk", WS_OVERLAPPEDWINDOW, 10, 10, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    // The script was already loaded when the window was created, so the variable can go before the
    // checks.
    unsetenv("BRELK_SCRIPT");
    EXPECT_NE(window, nullptr);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // The virtual frequency shows that the headless backend was chosen and not a real clock.
    EXPECT_EQ(frequency.QuadPart, platform::headless::kVirtualFrequency);
    MSG message = {};
    EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(message.lParam, MAKELPARAM(7, 8));
    platform::ResetWindowLayer();
}

// The parameter is the pass rate; 0 stands for a script without a rate command, which must run at
// 60. WithParamInterface adds the parameter to a fixture that is already a test class.
class VirtualCounter : public HeadlessWindowTest, public ::testing::WithParamInterface<int> {};

// The main loop's measurement: counter before the scene, counter after Present.
TEST_P(VirtualCounter, GivesExactlyTheScriptsRate) {
    const int rate = GetParam();
    // The wait of 5 passes outlasts the 3 measured below, so the script does not end in between.
    Open(rate == 0 ? "wait 5" : "rate " + std::to_string(rate) + "\nwait 5");
    MSG message = {};
    // Emptying the queue lets the script reach its rate command before the first measurement.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    for (int pass = 0; pass < 3; ++pass) {
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        ASSERT_EQ(PresentColour(0xFF102030), S_OK);
        QueryPerformanceCounter(&end);
        const double measured =
            static_cast<double>(frequency.QuadPart) / static_cast<double>(end.QuadPart - start.QuadPart);
        // Exact comparison works because an accepted rate divides 720720000 without remainder, as
        // 144 does 5005000 times.
        EXPECT_EQ(measured, rate == 0 ? 60.0 : static_cast<double>(rate));
    }
    // A sleep moves the virtual counter by the time slept, and nothing else
    // moves it.
    LARGE_INTEGER first;
    LARGE_INTEGER second;
    LARGE_INTEGER third;
    QueryPerformanceCounter(&first);
    Sleep(2);
    QueryPerformanceCounter(&second);
    // Two milliseconds in ticks, multiplied before dividing so that the integer division loses as
    // little as possible.
    EXPECT_EQ(second.QuadPart - first.QuadPart, 2 * frequency.QuadPart / 1000);
    QueryPerformanceCounter(&third);
    EXPECT_EQ(third.QuadPart, second.QuadPart);
}

INSTANTIATE_TEST_SUITE_P(Headless, VirtualCounter, ::testing::Values(0, 1, 30, 60, 75, 144, 1000));

TEST_F(HeadlessWindowTest, ScreenshotShowsThePictureOfThePassAfterTheWait) {
    TempDir dir;
    const std::string first = dir.File("first.png");
    const std::string second = dir.File("second.png");
    // The first wait covers passes 1 and 2, so the first picture is that of pass 3. The second
    // wait covers passes 4 to 7, and the second picture is that of pass 8.
    Open("wait 2\nscreenshot " + first + "\nwait 4\nscreenshot " + second + "\n");
    EXPECT_EQ(RunLoop(), 0);
    // The loop ends with the pass of the last screenshot: 2 + 1 + 4 + 1 = 8.
    EXPECT_EQ(m_presents, 8);

    struct Shot {
        std::string path;
        uint32_t colour;  // 0xFF000000 + the number of the pass
    };
    for (const Shot& shot : {Shot{first, 0xFF000003u}, Shot{second, 0xFF000008u}}) {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        std::string error;
        ASSERT_TRUE(platform::codec::ReadPngFile(shot.path, &pixels, &width, &height, &error)) << error;
        EXPECT_EQ(width, kFrameWidth);
        EXPECT_EQ(height, kFrameHeight);
        // Checking the first and last pixel shows that the picture was filled from corner to
        // corner with the colour of its pass.
        EXPECT_EQ(pixels.front(), shot.colour) << shot.path;
        EXPECT_EQ(pixels.back(), shot.colour) << shot.path;
    }
}

}  // namespace
