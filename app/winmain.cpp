// The program's entry: opens the log, makes the window, the device and the
// shared drawing resources, has the world built behind the loading screen,
// runs the message loop and tears everything down again in a fixed order,
// writing a log line after each stage.
#include <ostream>
#include <string>

#include "app/loading.h"
#include "app/log_location.h"
#include "app/main_loop.h"
#include "app/program_lifetime.h"
#include "app/run_recording.h"
#include "app/start_language.h"
#include "app/window_procedure.h"
#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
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
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) != 0;
}

// A window whose client area is the 1024 x 768 picture.
HWND CreateMainWindow(HINSTANCE instance) {
    RECT rect = {0, 0, kPictureWidth, kPictureHeight};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kClassName, kTitle, WS_OVERLAPPEDWINDOW, kWindowX, kWindowY,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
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
