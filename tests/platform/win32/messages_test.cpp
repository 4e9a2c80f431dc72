// The window layer on its headless backend: input becomes the messages
// Windows forms, the close box ends in the quit message, accelerators eat
// their keys, and the window calls fail as Windows fails them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/win32/window_test_support.h"

namespace {

// None of the four values sets the scan code bits 16 to 23, so the expected lists hold keys
// without scan codes.
constexpr LPARAM kKeyDown = 0x00000001;     // repeat count 1
constexpr LPARAM kKeyUp = 0xC0000001;       // previous state and transition bits
constexpr LPARAM kAltKeyDown = 0x20000001;  // context bit: Alt held
// The release bits 0xC0000000 and the context bit 0x20000000 together, over repeat count 1.
constexpr LPARAM kAltKeyUp = 0xE0000001;

// Both take part in the exact comparisons below, so their parameters count as well as their
// message numbers.
const RecordedMessage kClose = {WM_CLOSE, 0, 0};
const RecordedMessage kDestroy = {WM_DESTROY, 0, 0};

// What DestroyWindow sends: an active window loses the activation and the
// keyboard focus first.
std::vector<RecordedMessage> Destruction(bool active) {
    // The order is part of the expectation, because the lists are compared element by element.
    // With active set the result has five messages, without it only WM_DESTROY.
    std::vector<RecordedMessage> messages;
    if (active) {
        messages = {
            {WM_NCACTIVATE, FALSE, 0}, {WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATEAPP, FALSE, 0}, {WM_KILLFOCUS, 0, 0}};
    }
    messages.push_back(kDestroy);
    return messages;
}

// The first list is taken by value, so appending changes a copy. A shared list or a test parameter
// can be passed in and calls can be nested.
std::vector<RecordedMessage> Joined(std::vector<RecordedMessage> first, const std::vector<RecordedMessage>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Rows are written as aggregates: a row that leaves out the last member keeps activeAtEnd true.
// Set it to false when the script leaves the window inactive or minimised, or the test expects
// four deactivation messages too many.
struct TranslationCase {
    const char* script;
    std::vector<RecordedMessage> expected;  // the window's messages before the close box
    bool activeAtEnd = true;                // the window is active when the close box destroys it
};

// Test names show the script on one line.
void PrintTo(const TranslationCase& row, std::ostream* out) {
    // gtest finds this function through the namespace of TranslationCase, so the two must stay
    // together. A script "press\nrelease" prints as "press; release", and carriage returns are
    // dropped.
    for (const char* c = row.script; *c; ++c) {
        if (*c == '\n') {
            *out << "; ";
        } else if (*c != '\r') {
            *out << *c;
        }
    }
}

// Joins the window fixture with the row parameter, so TEST_P can use Open, RunLoop and Recorded
// next to GetParam.
class MessageTranslation : public HeadlessWindowTest, public ::testing::WithParamInterface<TranslationCase> {};

// Each row runs its script to the quit message and then compares the whole record. The row holds
// only what comes before WM_CLOSE; the common ending is added here, so a row must not repeat it.
TEST_P(MessageTranslation, GivesTheMessagesWindowsForms) {
    Open(GetParam().script);
    EXPECT_EQ(RunLoop(), 0);
    // The close box, the script's own or the one its end clicks, destroys the
    // window.
    const std::vector<RecordedMessage> expected =
        Joined(Joined(GetParam().expected, {kClose}), Destruction(GetParam().activeAtEnd));
    // Equality of the whole lists also catches an extra message or a wrong order, not just a
    // missing one. The script is printed to tell the rows apart.
    EXPECT_EQ(Recorded(), expected) << GetParam().script;
}

// The rows come in contrasting pairs. Key A gives the character 'a' alone and 'A' while Shift is
// held; arrow keys give no character. With Alt held the messages turn into their WM_SYS forms with
// the context bit, while F10 takes those forms without that bit. The left and right Alt keys both
// arrive as VK_MENU. Minimising sets the high word of the WM_ACTIVATE wParam to 1, a plain
// deactivation leaves it 0. In the last row the move after the close leaves no trace.
INSTANTIATE_TEST_SUITE_P(
    Headless, MessageTranslation,
    ::testing::Values(
        TranslationCase{"move 100 200", {{WM_MOUSEMOVE, 0, MAKELPARAM(100, 200)}}},
        TranslationCase{"move 5 6\npress\nmove 7 8\nrelease",
                        {{WM_MOUSEMOVE, 0, MAKELPARAM(5, 6)},
                         {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)},
                         {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(7, 8)},
                         {WM_LBUTTONUP, 0, MAKELPARAM(7, 8)}}},
        TranslationCase{"click", {{WM_LBUTTONDOWN, MK_LBUTTON, 0}, {WM_LBUTTONUP, 0, 0}}},
        TranslationCase{"key A", {{WM_KEYDOWN, 'A', kKeyDown}, {WM_CHAR, 'a', kKeyDown}, {WM_KEYUP, 'A', kKeyUp}}},
        TranslationCase{"keydown VK_SHIFT\nkey a\nkeyup SHIFT",
                        {{WM_KEYDOWN, VK_SHIFT, kKeyDown},
                         {WM_KEYDOWN, 'A', kKeyDown},
                         {WM_CHAR, 'A', kKeyDown},
                         {WM_KEYUP, 'A', kKeyUp},
                         {WM_KEYUP, VK_SHIFT, kKeyUp}}},
        TranslationCase{"key VK_LEFT\nkey 0x27",
                        {{WM_KEYDOWN, VK_LEFT, kKeyDown},
                         {WM_KEYUP, VK_LEFT, kKeyUp},
                         {WM_KEYDOWN, VK_RIGHT, kKeyDown},
                         {WM_KEYUP, VK_RIGHT, kKeyUp}}},
        TranslationCase{"keydown ALT\nkey F\nkeyup ALT",
                        {{WM_SYSKEYDOWN, VK_MENU, kAltKeyDown},
                         {WM_SYSKEYDOWN, 'F', kAltKeyDown},
                         {WM_SYSCHAR, 'f', kAltKeyDown},
                         {WM_SYSKEYUP, 'F', kAltKeyUp},
                         {WM_SYSKEYUP, VK_MENU, kAltKeyUp}}},
        TranslationCase{"keydown VK_LMENU\nkeyup VK_RMENU",
                        {{WM_SYSKEYDOWN, VK_MENU, kAltKeyDown}, {WM_SYSKEYUP, VK_MENU, kAltKeyUp}}},
        TranslationCase{"key F10", {{WM_SYSKEYDOWN, VK_F10, kKeyDown}, {WM_SYSKEYUP, VK_F10, kKeyUp}}},
        TranslationCase{"deactivate\nactivate", {{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}}},
        TranslationCase{"minimise\nrestore",
                        {{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0}, {WM_ACTIVATE, WA_ACTIVE, 0}}},
        // An inactive window is destroyed without a second deactivation.
        TranslationCase{"deactivate", {{WM_ACTIVATE, WA_INACTIVE, 0}}, false},
        TranslationCase{"minimise", {{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0}}, false},
        TranslationCase{"close\nmove 1 1", {}}));

TEST_F(HeadlessWindowTest, CloseBoxDestroysTheWindowAndQuitsAndASecondDestroyFails) {
    // The close stands between two waits, to show that the script's second wait is never played.
    HWND window = Open("wait 3\nclose\nwait 3");
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(Recorded(), Joined({kClose}, Destruction(true)));
    // Three pictures belong to the first wait. Six would mean that the loop went on rendering
    // after the close box.
    EXPECT_EQ(m_presents, 3);
    EXPECT_FALSE(IsWindow(window));

    // The shutdown's DestroyWindow after the close box fails as on Windows.
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // Unregistering succeeds only because no window of the class is left; DestroyWindowTwice shows
    // the refusal while one exists.
    EXPECT_TRUE(UnregisterClassA("BrelkSimul", GetModuleHandleA(nullptr)));
    EXPECT_EQ(platform::GetPresentTarget(), nullptr);
}

TEST_F(HeadlessWindowTest, DestroyWindowTwice) {
    HWND window = Open("quit 3");
    // The script's quit code travels in the quit message and comes back as the loop's result.
    EXPECT_EQ(RunLoop(), 3);
    // The quit message came from elsewhere: the window still exists.
    EXPECT_FALSE(UnregisterClassA("BrelkSimul", GetModuleHandleA(nullptr)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    EXPECT_TRUE(DestroyWindow(window));
    // There is no WM_CLOSE in the record here, since DestroyWindow was called directly and no
    // close box was clicked.
    EXPECT_EQ(Recorded(), Destruction(true));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// Sets up the layer, class and window by hand instead of through Open, so that no ShowWindow comes
// between creation and destruction. A window that was never active has no activation to lose, and
// WM_DESTROY is the only message expected.
TEST_F(HeadlessWindowTest, WindowNeverShownIsDestroyedWithoutDeactivation) {
    std::string error;
    ASSERT_TRUE(platform::UseScriptedWindowLayer("wait 1000", &error)) << error;
    // Starts from an empty record, so that what is compared at the end comes from this window
    // alone.
    Recorded().clear();
    ASSERT_TRUE(test_window::RegisterProgramClass(RecordingWndProc));
    // WS_OVERLAPPEDWINDOW does not include WS_VISIBLE, so creating the window does not show it.
    HWND window = CreateWindowExA(0, test_window::kClassName, test_window::kTitle, WS_OVERLAPPEDWINDOW, 10, 10, 200,
                                  100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(Recorded(), Destruction(false));
}

TEST_F(HeadlessWindowTest, DeactivationStillQueuedIsSentOnceByDestroyWindow) {
    HWND window = Open("deactivate\nwait 1000");
    MSG message = {};
    // The deactivation waits in the queue, not yet taken by the program.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_ACTIVATE, WM_ACTIVATE, PM_NOREMOVE));
    // The window procedure has not seen the queued WM_ACTIVATE, so for the program the window is
    // still active and DestroyWindow owes it the full sequence. Going by the queued state instead
    // would record WM_DESTROY alone; sending both would record the deactivation twice.
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(Recorded(), Destruction(true));
    // The queued deactivation went with the window: the quit message its
    // WM_DESTROY posted is all that is left.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    // An empty queue after the quit message proves that the old WM_ACTIVATE was discarded and not
    // merely delayed.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(HeadlessWindowTest, AcceleratorEatsAltReturnOnly) {
    // Three presses of Return: with Alt, with nothing, and with Ctrl and Alt. Only the first
    // matches the accelerator. Ctrl and Alt are still held when the script ends, so the expected
    // list has no release for them.
    Open("keydown ALT\nkey RETURN\nkeyup ALT\nkey RETURN\nkeydown CTRL\nkeydown ALT\nkey RETURN");
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(4));
    ASSERT_NE(accelerators, nullptr);
    EXPECT_EQ(RunLoop(accelerators), 0);
    // The accelerator takes the press before it is translated, so no WM_SYSCHAR follows, yet the
    // release of Return still arrives. The 1 in the high word of the WM_COMMAND wParam marks an
    // accelerator as the source. With Ctrl held, Alt no longer makes system keys: VK_MENU comes as
    // WM_KEYDOWN without the context bit, and Return gives no character.
    const std::vector<RecordedMessage> expected = {
        {WM_SYSKEYDOWN, VK_MENU, kAltKeyDown},
        {WM_COMMAND, MAKEWPARAM(40001, 1), 0},  // instead of WM_SYSKEYDOWN VK_RETURN
        {WM_SYSKEYUP, VK_RETURN, kAltKeyUp},
        {WM_SYSKEYUP, VK_MENU, kAltKeyUp},
        {WM_KEYDOWN, VK_RETURN, kKeyDown},  // without Alt the key goes through
        {WM_CHAR, '\r', kKeyDown},
        {WM_KEYUP, VK_RETURN, kKeyUp},
        {WM_KEYDOWN, VK_CONTROL, kKeyDown},  // Ctrl+Alt+Return is another combination
        {WM_KEYDOWN, VK_MENU, kKeyDown},
        {WM_KEYDOWN, VK_RETURN, kKeyDown},
        {WM_KEYUP, VK_RETURN, kKeyUp},
        kClose,
    };
    EXPECT_EQ(Recorded(), Joined(expected, Destruction(true)));
    EXPECT_TRUE(DestroyAcceleratorTable(accelerators));
    // The first call used up the handle, so a second one must report failure.
    EXPECT_FALSE(DestroyAcceleratorTable(accelerators));
    // The program has table 4 only, and an unknown id yields a null handle.
    EXPECT_EQ(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(5)), nullptr);
}

TEST_F(HeadlessWindowTest, GetMessageReturnsZeroOnQuitAfterThePostedMessages) {
    HWND window = Open("wait 1000");
    // Posted before the quit request and therefore delivered before it. WM_PAINT, pending since
    // the window was shown, gives way to both.
    PostMessageA(window, WM_USER, 1, 2);
    PostQuitMessage(7);
    MSG message = {};
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(message.hwnd, window);
    // WM_PAINT of the newly shown window waits behind the quit message.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
    // The quit message is delivered once and does not block the queue, so a further call reaches
    // the pending WM_PAINT.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&message);  // validates the window
    // WM_PAINT stays pending until the window is validated, whatever PM_REMOVE says. This check
    // therefore has to follow the dispatch.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(HeadlessWindowTest, WaitingForMessagesEndsAWaitAndTheScriptEndsTheRun) {
    // An inactive program blocks in GetMessageA: nothing is rendered, so the
    // wait ends at once; after the script, the close box and the quit message.
    Open("deactivate\nwait 100\nmove 3 4");
    MSG message = {};
    std::vector<UINT> seen;
    // WM_QUIT ends the loop before it can be stored, so WM_CLOSE is the last entry in seen.
    // WM_DESTROY is sent straight to the window procedure and does not show up here either.
    while (GetMessageA(&message, nullptr, 0, 0)) {
        seen.push_back(message.message);
        DispatchMessageA(&message);
        // A bound on the loop: a WM_PAINT that was never validated would come back for ever, and
        // this turns the hang into a failure.
        ASSERT_LT(seen.size(), 20u);
    }
    // WM_PAINT comes during the wait, when nothing else is queued. The next call finds nothing to
    // return, which ends the wait and lets the move through.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_ACTIVATE, WM_PAINT, WM_MOUSEMOVE, WM_CLOSE}));
}

TEST_F(HeadlessWindowTest, ClientAreaAndCursorMatchTheProgramsWindow) {
    HWND window = Open("move 100 150\nwait 1\nminimise\nwait 2\nrestore");
    RECT client = {};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, 1024);
    EXPECT_EQ(client.bottom - client.top, 768);

    MSG message = {};
    // Taking the move message first is what puts the cursor at the script's position; the cursor
    // is read after it.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(message.message, static_cast<UINT>(WM_MOUSEMOVE));
    POINT cursor = {};
    ASSERT_TRUE(GetCursorPos(&cursor));
    // The sum is 118 across and 191 down in screen coordinates. ScreenToClient below takes the
    // same 18 and 41 away again and must give back 100 and 150.
    EXPECT_EQ(cursor.x, 10 + 8 + 100);  // window position, frame, client position
    EXPECT_EQ(cursor.y, 10 + 31 + 150);
    ASSERT_TRUE(ScreenToClient(window, &cursor));
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 150);

    // Minimised: no picture can be shown (the device is lost), the client
    // area is empty, and the loop's sleeps count as its passes.
    EXPECT_EQ(RunLoop(), 0);
    // The one picture comes from "wait 1". The two passes of "wait 2" fall between minimise and
    // restore and are slept through without a present.
    EXPECT_EQ(m_presents, 1);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(HeadlessWindowTest, MinimisedWindowIsOccludedWithAnEmptyClientArea) {
    HWND window = Open("minimise\nwait 1");
    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    // The high word 1 tells a minimised window from one that merely lost the activation.
    EXPECT_EQ(message.wParam, MAKEWPARAM(WA_INACTIVE, 1));
    EXPECT_TRUE(platform::GetPresentTarget()->IsOccluded(window));
    // Starts with ones, so the zeros checked below must have been written by GetClientRect.
    RECT client = {1, 1, 1, 1};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 0);
    EXPECT_EQ(client.bottom, 0);
}

TEST_F(HeadlessWindowTest, WindowCallsFailWithWindowsErrorCodes) {
    HWND window = Open("wait 1000");
    // A made-up value that no call returned as a window handle.
    HWND bogus = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    RECT rect;
    POINT point;
    WNDCLASSEXA duplicate = {};
    // RegisterClassExA checks the size field, so it has to be right for the call to get as far as
    // the name clash.
    duplicate.cbSize = sizeof(duplicate);
    duplicate.lpfnWndProc = RecordingWndProc;
    duplicate.lpszClassName = "brelksimul";  // class names ignore case
    // One failing call, the name to print for it, and the error code it must leave. Calls that
    // return a handle or an atom are turned into a BOOL, so that zero means failure in each case.
    struct Case {
        const char* what;
        std::function<BOOL()> call;
        DWORD error;
    };
    const Case cases[] = {
        {"DestroyWindow", [&] { return DestroyWindow(bogus); }, ERROR_INVALID_WINDOW_HANDLE},
        {"GetClientRect", [&] { return GetClientRect(bogus, &rect); }, ERROR_INVALID_WINDOW_HANDLE},
        {"ScreenToClient", [&] { return ScreenToClient(bogus, &point); }, ERROR_INVALID_WINDOW_HANDLE},
        {"ShowWindow", [&] { return ShowWindow(bogus, SW_SHOW); }, ERROR_INVALID_WINDOW_HANDLE},
        {"PostMessageA", [&] { return PostMessageA(bogus, WM_USER, 0, 0); }, ERROR_INVALID_WINDOW_HANDLE},
        {"RegisterClassExA", [&] { return static_cast<BOOL>(RegisterClassExA(&duplicate)); },
         ERROR_CLASS_ALREADY_EXISTS},
        {"CreateWindowExA",
         [&] {
             return static_cast<BOOL>(
                 CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr) != nullptr);
         },
         ERROR_CANNOT_FIND_WND_CLASS},
        {"UnregisterClassA", [&] { return UnregisterClassA("NoSuchClass", nullptr); }, ERROR_CLASS_DOES_NOT_EXIST},
        {"LoadIconA",
         [&] { return static_cast<BOOL>(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7)) != nullptr); },
         ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Five cases in a row expect ERROR_INVALID_WINDOW_HANDLE. Without this reset a call that
        // sets no error would pass on the code left by the one before it.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // None of the failing calls may have touched the real window.
    EXPECT_TRUE(IsWindow(window));
}

// Adds up the steps of the threads, not the number of runs. It is atomic because the threads write
// it while the test's thread may read it.
std::atomic<int> g_threadRuns{0};

DWORD WINAPI CountingThread(LPVOID parameter) {
    // Reads through the caller's pointer, so the caller's variable must live until the thread has
    // ended. Both users wait for the thread before leaving the scope.
    g_threadRuns += *static_cast<int*>(parameter);
    return 0;
}

TEST(Win32Threads, CreateWaitAndClose) {
    int step = 5;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, CountingThread, &step, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    // One run with step 5. The death test below adds its 1 in a child process, so it does not
    // change this total.
    EXPECT_EQ(g_threadRuns.load(), 5);
    EXPECT_TRUE(CloseHandle(thread));
    // A closed handle must be known as closed: closing it again and waiting on it both report
    // failure.
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_FAILED);
}

// The block runs in a child process. The thread has finished, but its handle is still open when
// std::exit destroys the static objects; a crash or abort at that point would end the child with
// something other than exit code 0.
TEST(Win32ThreadsDeathTest, HandleNeverClosedDoesNotStopTheProcessAtExit) {
    EXPECT_EXIT(
        {
            int step = 1;
            HANDLE thread = CreateThread(nullptr, 0, CountingThread, &step, 0, nullptr);
            WaitForSingleObject(thread, INFINITE);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
