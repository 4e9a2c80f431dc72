// The program's entry: opens the log, makes the window, the device and the
// shared drawing resources, has the world built behind the loading screen,
// runs the message loop and tears everything down again in a fixed order,
// writing a log line after each stage.
#include <ostream>
#include <string>

#include "app/loading.h"
#include "app/log_location.h"
#include "app/main_loop.h"
#include "app/picture_set.h"
#include "app/program_lifetime.h"
#include "app/run_recording.h"
#include "app/start_language.h"
#include "app/window_procedure.h"
#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "platform/win32/window_fit.h"
#include <windows.h>

namespace {

// The installed program keeps its log in the user's state folder, every
// other build in the working folder (app/log_location.h).
#ifdef BRELK_LOG_IN_STATE_HOME
constexpr bool kLogInStateHome = true;
#else
constexpr bool kLogInStateHome = false;
#endif
constexpr const char* kClassName = "BrelkSimul";
constexpr const char* kTitle = "Brelk";
constexpr WORD kIconResource = 102;
constexpr WORD kAcceleratorResource = 4;
constexpr int kWindowX = 10;
constexpr int kWindowY = 10;

bool RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Black: a window of another shape than the picture shows black bars
    // beside it, which the background paints.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) != 0;
}

struct WindowBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

#ifdef _WIN32
// The frame that Windows really puts around the client area, the extended
// style's edge included.
platform::win32::FrameSize RealFrame() {
    RECT rect = {0, 0, 0, 0};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_OVERLAPPEDWINDOW);
    return platform::win32::FrameSize{-rect.left, -rect.top, rect.right, rect.bottom};
}

// The work area (the screen less the taskbar) of the monitor at the point.
platform::win32::ScreenRect WorkAreaAt(int x, int y) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTOPRIMARY), &info)) {
        return {};
    }
    const RECT& work = info.rcWork;
    return platform::win32::ScreenRect{work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// A window that does not fit the work area of its monitor, frame included
// (a 1024 x 768 projector), is moved into it and its client area shrunk with
// the picture's aspect kept; one that fits stays as it is.
WindowBox FitToWorkArea(const WindowBox& box) {
    const platform::win32::FrameSize frame = RealFrame();
    const platform::win32::ScreenRect work = WorkAreaAt(box.x, box.y);
    const bool fits = box.x >= work.x && box.y >= work.y && box.x + box.width <= work.x + work.width &&
                      box.y + box.height <= work.y + work.height;
    if (fits || work.width <= 0 || work.height <= 0) {
        return box;
    }
    const platform::win32::ScreenRect requested{box.x + frame.left, box.y + frame.top, kPictureWidth, kPictureHeight};
    const platform::win32::ScreenRect client = platform::win32::FitClientArea(requested, work, frame);
    return WindowBox{client.x - frame.left, client.y - frame.top, client.width + frame.left + frame.right,
                     client.height + frame.top + frame.bottom};
}
#else
// The window layer fits the window to the display itself.
WindowBox FitToWorkArea(const WindowBox& box) {
    return box;
}
#endif

// A window whose client area is the 1024 x 768 picture, within the screen.
HWND CreateMainWindow(HINSTANCE instance) {
    RECT rect = {0, 0, kPictureWidth, kPictureHeight};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    const WindowBox box = FitToWorkArea(WindowBox{kWindowX, kWindowY, rect.right - rect.left, rect.bottom - rect.top});
    return CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kClassName, kTitle, WS_OVERLAPPEDWINDOW, box.x, box.y, box.width,
                           box.height, nullptr, nullptr, instance, nullptr);
}

void ReleaseWindow(HINSTANCE instance, HACCEL accelerators) {
    if (accelerators) {
        DestroyAcceleratorTable(accelerators);
    }
    // After the close box the window is already gone and this fails.
    if (DestroyWindow(g_hWnd)) {
        g_log << "+ Window Destroyed" << std::endl;
    } else {
        g_log << "Fehler bei DestroyWindows " << static_cast<uint32_t>(GetLastError()) << std::endl;
    }
    g_hWnd = nullptr;
    if (UnregisterClassA(kClassName, instance)) {
        g_log << "+ Unregistered Class" << std::endl;
    } else {
        g_log << "Fehler bei UnregisterClass!" << std::endl;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine, int /*nShowCmd*/) {
    // Without a single picture the program could show nothing but an empty
    // field: it says where it looked and ends before anything is made, the
    // log of an earlier run left as it was.
    if (!PictureSetFound()) {
        TellPictureSetMissing();
        return static_cast<int>(ERROR_PATH_NOT_FOUND);
    }
    const std::string logFile = PrepareLogFile(kLogInStateHome);
    g_log.Open(logFile);
    g_log << "...und los gehts..." << std::endl;
    // The runs' record file, if the command line names one (never the log);
    // its problems are told to the user, not to the log.
    StartRecording(lpCmdLine, logFile);

    if (!RegisterWindowClass(hInstance)) {
        g_log << "- Fehler bei RegisterClass" << std::endl;
        return static_cast<int>(GetLastError());
    }
    g_log << "* RegisterClass erfolgreich ausgef\xFChrt" << std::endl;

    g_hWnd = CreateMainWindow(hInstance);
    if (!g_hWnd) {
        // The RegisterClass text here too, on purpose: the program has always
        // logged a failed CreateWindow this way, and the start-up tests read
        // the log line by line.
        g_log << "- Fehler bei RegisterClass" << std::endl;
        return static_cast<int>(GetLastError());
    }
    g_log << "* CreateWindow erfolgreich ausgef\xFChrt" << std::endl;

    ShowWindow(g_hWnd, SW_SHOW);
    HACCEL accelerators = LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(kAcceleratorResource));
    CreateGlobalResources();
    g_gui = nullptr;
    g_world = nullptr;
    if (g_dx->device) {
        LoadWorld();
    }
    if (g_world) {
        ClickStartLanguage(*g_world);
    }

    g_frameRate = 0.0;
    g_active = true;
    const WPARAM exitCode = RunMessageLoop(g_hWnd, accelerators);
    StopRecording();

    ReleaseGlobalResources();
    ReleaseWindow(hInstance, accelerators);
    return static_cast<int>(exitCode);
}
