// What the Win32 functions need from the machine underneath: one window, its
// input, its client area and cursor, presentation of finished pictures and the
// performance counter. Three implementations: a real SDL2 window, the canvas of
// a web page (the browser build) and a scripted headless one. The Win32
// functions never know which one runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics_platform.h"
#include "platform/windows.h"

namespace platform::win32 {

// One input happening as a backend sees it, before it becomes a window message.
enum class InputKind {
    MouseMove,   // x, y: the cursor in client coordinates
    ButtonDown,  // left button; x, y as above
    ButtonUp,
    KeyDown,  // virtualKey; repeat when the key was already held
    KeyUp,
    Activate,  // activeState WA_ACTIVE or WA_INACTIVE, minimised flag
    Close,     // the close box
    Paint,     // part of the window needs painting again
    Quit,      // end the message loop with exitCode
};

struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    int x = 0;
    int y = 0;
    UINT virtualKey = 0;
    UINT scanCode = 0;
    bool extended = false;
    bool repeat = false;
    WORD activeState = WA_INACTIVE;
    bool minimised = false;
    int exitCode = 0;
};

// Where and how big the window is: the client area's screen position and size.
struct WindowPlacement {
    std::string title;  // Windows-1252 bytes
    int clientX = 0;
    int clientY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool resizable = true;
};

class IBackend {
public:
    virtual ~IBackend() = default;

    // Opens the one window (hidden until ShowWindow). False with a system
    // error code in *error.
    virtual bool OpenWindow(const WindowPlacement& placement, DWORD* error) = 0;
    virtual void ShowWindow(bool visible) = 0;
    virtual void CloseWindow() = 0;
    // Sets the window's icon from a PNG file; a missing or unreadable file
    // leaves the window without one. Backends with nothing to show ignore it.
    virtual void SetIconFile(const char* path) = 0;

    // The next input, without waiting; false when none is due now.
    virtual bool PollInput(InputEvent* event) = 0;
    // Waits until input may be due, without spinning.
    virtual void WaitForInput() = 0;
    // Called by Sleep with its length: lets the headless backend count passes
    // of a loop that sleeps instead of rendering, and move its virtual
    // counter by the time slept.
    virtual void OnSleep(DWORD /*milliseconds*/) {}
    // Called by CreateThread in the thread that started a new one, once the
    // new one runs: lets the headless backend hold the starting thread (the
    // program's loading) until its script lets it go on.
    virtual void OnThreadStarted() {}
    // Sleep's wait itself. Blocks the calling thread (system.cpp); the
    // browser's backend hands the page back to the browser for that long.
    virtual void Pause(DWORD milliseconds);

    // A message before the program has a window (UTF-8 text, lines apart by
    // '\n'); returns once it is dismissed. By default one line on standard
    // error: the scripted and browser backends have no one to click a box.
    virtual void ShowMessage(const std::string& title, const std::string& text);

    // Client size (0 x 0 while minimised), the client origin on the screen and
    // the cursor on the screen.
    virtual RECT ClientRect() = 0;
    virtual POINT ClientOrigin() = 0;
    virtual POINT CursorScreen() = 0;

    // Shows a finished picture scaled to the client area. Any thread.
    virtual HRESULT Present(const Frame& frame) = 0;
    // True while the window cannot show anything. Any thread.
    virtual bool IsMinimised() = 0;
    // True once after each minimise: whether the window was minimised since
    // the last call. Any thread.
    virtual bool TakeMinimised() = 0;

    // The performance counter: ticks and ticks per second.
    virtual int64_t Counter() = 0;
    virtual int64_t Frequency() = 0;
};

// The backend in use. Chosen at first use: the scripted headless backend when
// the environment variable BRELK_SCRIPT names a script, else the real window.
IBackend& CurrentBackend();
// Replaces the backend (nullptr: choose again at the next use).
void InstallBackend(std::unique_ptr<IBackend> backend);

// Creates the backend of the real window: SDL2 (sdl_backend.cpp), or in the
// browser build the page's canvas (web_backend.cpp).
std::unique_ptr<IBackend> MakeWindowBackend();

// The environment variable that selects the scripted headless backend.
inline constexpr const char* kScriptVariable = "BRELK_SCRIPT";

}  // namespace platform::win32
