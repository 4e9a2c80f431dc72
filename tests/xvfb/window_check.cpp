// Opens a real SDL2 window through the window layer on the X display named
// by DISPLAY, presents a coloured picture, moves the mouse, clicks and types
// with xdotool, and checks the messages that arrived, the window icon (xprop)
// and screenshots of the screen taken with ImageMagick's import. Prints each
// failed check; the exit code is 0 only when all passed. run_under_xvfb.sh
// starts the display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/codec/png_file.h"
#include "platform/graphics_platform.h"
#include "platform/windows.h"
#include "tests/support/program_window.h"

namespace {

constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 768;
constexpr uint32_t kColour = 0xFF20C040;
constexpr uint32_t kOtherColour = 0xFF3050E0;
constexpr POINT kTarget = {200, 150};  // where the mouse goes, client coordinates
constexpr auto kPatience = std::chrono::seconds(10);
constexpr WORD kAltReturnCommand = 40001;

struct Seen {
    bool paint = false;
    bool activated = false;
    bool moveAtTarget = false;  // GetCursorPos + ScreenToClient gave the target
    bool buttonDown = false;
    bool buttonUp = false;
    bool keyDown = false;  // WM_KEYDOWN 'A'
    bool keyUp = false;
    bool altReturnCommand = false;
    bool altReturnLeaked = false;  // WM_SYSKEYDOWN VK_RETURN reached the window
};

Seen g_seen;
int g_failures = 0;

void Check(bool condition, const std::string& what) {
    std::printf("%s: %s\n", condition ? "ok" : "FAILED", what.c_str());
    if (!condition) {
        ++g_failures;
    }
}

LRESULT CALLBACK CheckWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            g_seen.paint = true;
            break;
        case WM_ACTIVATE:
            if (wParam == WA_ACTIVE) {
                g_seen.activated = true;
            }
            break;
        case WM_MOUSEMOVE: {
            POINT cursor = {};
            GetCursorPos(&cursor);
            ScreenToClient(window, &cursor);
            if (cursor.x == kTarget.x && cursor.y == kTarget.y && GET_X_LPARAM(lParam) == kTarget.x &&
                GET_Y_LPARAM(lParam) == kTarget.y) {
                g_seen.moveAtTarget = true;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            g_seen.buttonDown = true;
            break;
        case WM_LBUTTONUP:
            g_seen.buttonUp = true;
            break;
        case WM_KEYDOWN:
            if (wParam == 'A') {
                g_seen.keyDown = true;
            }
            break;
        case WM_KEYUP:
            if (wParam == 'A') {
                g_seen.keyUp = true;
            }
            break;
        case WM_SYSKEYDOWN:
            if (wParam == VK_RETURN) {
                g_seen.altReturnLeaked = true;
            }
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == kAltReturnCommand) {
                g_seen.altReturnCommand = true;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches messages as the program's loop does until the condition holds
// or patience runs out.
template <typename Condition>
bool PumpUntil(HWND window, HACCEL accelerators, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    MSG message = {};
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(5);
            continue;
        }
        if (TranslateAcceleratorA(window, accelerators, &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

bool Run(const std::string& command) {
    std::printf("$ %s\n", command.c_str());
    std::fflush(stdout);
    return std::system(command.c_str()) == 0;
}

// The icon resource's picture, so that setting the window icon runs too.
void WriteIcon() {
    std::filesystem::create_directories("Graphics");
    std::vector<uint32_t> pixels(96 * 96, 0xFFFF8000);
    std::string error;
    platform::codec::WritePngFile("Graphics/brelk_icon.png", pixels.data(), 96, 96, 96, &error);
}

HWND OpenWindow() {
    if (!test_window::RegisterProgramClass(CheckWndProc)) {
        return nullptr;
    }
    return test_window::OpenProgramWindow(kClientWidth, kClientHeight);
}

// A picture whose left half is one colour and right half another, so that
// the screen shows whether it was scaled to the client area.
HRESULT PresentHalves(HWND window, uint32_t left, uint32_t right, std::vector<uint32_t>* pixels) {
    pixels->resize(static_cast<size_t>(kClientWidth) * kClientHeight);
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            (*pixels)[static_cast<size_t>(y) * kClientWidth + x] = x < kClientWidth / 2 ? left : right;
        }
    }
    platform::Frame frame{pixels->data(), kClientWidth, kClientHeight, kClientWidth};
    platform::IPresentTarget* target = platform::GetPresentTarget();
    return target ? target->PresentFrame(window, frame) : E_FAIL;
}

struct Probe {
    POINT client;
    uint32_t colour;
};

// Whether the screenshot shows the probes' colours; the first mismatch in *why.
bool ScreenShows(const std::string& path, POINT origin, const std::vector<Probe>& probes, std::string* why) {
    if (!Run("import -window root " + path)) {
        *why = "screenshot with import";
        return false;
    }
    std::vector<uint32_t> screen;
    int width = 0;
    int height = 0;
    std::string error;
    if (!platform::codec::ReadPngFile(path, &screen, &width, &height, &error)) {
        *why = "screenshot readable: " + error;
        return false;
    }
    for (const Probe& probe : probes) {
        const int x = origin.x + probe.client.x;
        const int y = origin.y + probe.client.y;
        const bool inside = x >= 0 && y >= 0 && x < width && y < height;
        const uint32_t pixel = inside ? screen[static_cast<size_t>(y) * width + x] : 0;
        if ((pixel & 0xFFFFFF) != (probe.colour & 0xFFFFFF)) {
            char text[128];
            std::snprintf(text, sizeof(text), "screen pixel at client (%ld, %ld) is 0x%08X, expected 0x%08X",
                          static_cast<long>(probe.client.x), static_cast<long>(probe.client.y), pixel, probe.colour);
            *why = text;
            return false;
        }
    }
    return true;
}

// Waits until the presented picture is on the screen: screenshots are taken
// until the window's pixels show the probes' colours, or patience runs out.
void CheckScreen(const std::string& path, POINT origin, const std::vector<Probe>& probes) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string why;
    while (!ScreenShows(path, origin, probes, &why)) {
        if (std::chrono::steady_clock::now() > deadline) {
            Check(false, why);
            return;
        }
    }
    Check(true, "the presented picture is on the screen");
}

// The loading thread's case: a picture presented from another thread.
struct ThreadPresent {
    HWND window;
    std::vector<uint32_t> pixels;
    HRESULT result = E_FAIL;
};

DWORD WINAPI PresentFromThread(LPVOID parameter) {
    auto* job = static_cast<ThreadPresent*>(parameter);
    job->result = PresentHalves(job->window, kOtherColour, kOtherColour, &job->pixels);
    return 0;
}

}  // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brelk-window-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    WriteIcon();

    HWND window = OpenWindow();
    Check(window != nullptr, "window created");
    if (!window) {
        return 1;
    }
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(4));
    Check(PumpUntil(window, accelerators, [] { return g_seen.paint; }), "WM_PAINT after showing");

    std::vector<uint32_t> pixels;
    Check(PresentHalves(window, kColour, kColour, &pixels) == S_OK, "Present");
    Check(!platform::GetPresentTarget()->IsOccluded(window), "window not occluded");

    RECT client = {};
    GetClientRect(window, &client);
    Check(client.right == kClientWidth && client.bottom == kClientHeight, "client area 1024 x 768");
    POINT origin = {0, 0};
    ScreenToClient(window, &origin);
    origin = POINT{-origin.x, -origin.y};

    // The window is mapped before anything is asked of it. No window manager
    // gives the focus: take it as a click on a taskbar would.
    Check(Run("xdotool search --sync --onlyvisible --name '^Brelk$'"), "window mapped");
    Check(Run("xdotool search --sync --name '^Brelk$' windowfocus --sync"), "xdotool windowfocus");
    Check(PumpUntil(window, accelerators, [] { return g_seen.activated; }), "WM_ACTIVATE with WA_ACTIVE");

    Check(Run("xprop -name Brelk _NET_WM_ICON | grep -q 'Icon (96 x 96)'"), "window icon from the icon resource");

    const std::string move =
        "xdotool mousemove --sync " + std::to_string(origin.x + kTarget.x) + " " + std::to_string(origin.y + kTarget.y);
    Check(Run(move), "xdotool mousemove");
    Check(PumpUntil(window, accelerators, [] { return g_seen.moveAtTarget; }), "WM_MOUSEMOVE at the cursor");
    Check(Run("xdotool click 1"), "xdotool click");
    Check(PumpUntil(window, accelerators, [] { return g_seen.buttonDown && g_seen.buttonUp; }),
          "WM_LBUTTONDOWN and WM_LBUTTONUP");
    Check(Run("xdotool key a"), "xdotool key a");
    Check(PumpUntil(window, accelerators, [] { return g_seen.keyDown && g_seen.keyUp; }),
          "WM_KEYDOWN and WM_KEYUP 'A'");
    Check(Run("xdotool key alt+Return"), "xdotool key alt+Return");
    Check(PumpUntil(window, accelerators, [] { return g_seen.altReturnCommand; }), "Alt+Return gives command 40001");
    Check(!g_seen.altReturnLeaked, "the accelerator ate Alt+Return");

    // A picture from another thread reaches the screen while this one takes
    // no messages.
    ThreadPresent job{window, {}, E_FAIL};
    HANDLE thread = CreateThread(nullptr, 0, PresentFromThread, &job, 0, nullptr);
    Check(thread != nullptr && WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0, "presenting thread ran");
    if (thread) {
        CloseHandle(thread);
    }
    Check(job.result == S_OK, "Present from another thread");
    CheckScreen((folder / "thread.png").string(), origin,
                {{{1, 1}, kOtherColour}, {{kClientWidth - 2, kClientHeight - 2}, kOtherColour}});

    // The user makes the window smaller: the picture is scaled to it.
    Check(Run("xdotool search --name '^Brelk$' windowsize --sync 512 384"), "xdotool windowsize");
    Check(PumpUntil(window, accelerators,
                    [window] {
                        RECT rect = {};
                        GetClientRect(window, &rect);
                        return rect.right == 512 && rect.bottom == 384;
                    }),
          "client area 512 x 384 after resizing");
    Check(PresentHalves(window, kColour, kOtherColour, &pixels) == S_OK, "Present after resizing");
    CheckScreen((folder / "scaled.png").string(), origin,
                {{{2, 2}, kColour}, {{250, 380}, kColour}, {{262, 2}, kOtherColour}, {{509, 381}, kOtherColour}});

    SetLastError(0);
    Check(DestroyWindow(window) == TRUE, "DestroyWindow");
    Check(DestroyWindow(window) == FALSE && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
          "second DestroyWindow fails with 1400");
    Check(platform::GetPresentTarget() == nullptr, "presentation target removed");
    DestroyAcceleratorTable(accelerators);
    UnregisterClassA(test_window::kClassName, GetModuleHandleA(nullptr));

    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("%d check(s) failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
