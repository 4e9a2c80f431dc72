// Window classes and the window: registration, creation and destruction,
// painting, client rectangle and cursor, and the resource handles (icons,
// cursors, stock brushes) that a window class names.
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "platform/file.h"
#include "platform/win32/backend.h"
#include "platform/win32/end_signals.h"
#include "platform/win32/program_resources.h"
#include "platform/win32/window_platform.h"
#include "platform/win32/window_state.h"

namespace platform::win32 {
namespace {

// Frame metrics of an overlapping window at 96 dots per inch: the sizing
// border on each side and the caption above the client area.
constexpr int kSizingBorder = 8;
constexpr int kThinBorder = 1;
constexpr int kDialogBorder = 3;
constexpr int kCaptionHeight = 23;
constexpr int kMenuHeight = 20;

constexpr int kDefaultX = 32;
constexpr int kDefaultY = 32;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

constexpr ATOM kFirstAtom = 0xC000;
constexpr uintptr_t kFirstWindowHandle = 0x10010;
constexpr uintptr_t kWindowHandleStep = 4;
// An icon handle is this base plus the resource id, so ApplyIcon can get the id back: icon 102 has
// the handle 0x20066.
constexpr uintptr_t kIconHandleBase = 0x20000;
constexpr uintptr_t kStandardIconHandle = 0x10003;
constexpr uintptr_t kArrowCursorHandle = 0x10005;
constexpr uintptr_t kStockObjectBase = 0x1900010;
constexpr uintptr_t kPaintDcHandle = 0x1010001;
constexpr WORD kStandardResourceId = 32512;  // IDC_ARROW and IDI_APPLICATION
constexpr int kLastStockObject = BLACK_BRUSH;

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    ATOM atom = 0;
};

// className holds the lower-case key, not the registered spelling, because UnregisterClassA
// compares it with the keys of Registry::classes.
struct Window {
    std::string className;
    WNDPROC procedure = nullptr;
    UINT classStyle = 0;
    bool visible = false;
    bool active = false;
    bool needsPaint = false;
    // Never cleared once set: a DestroyWindow call made from within the messages of the first one
    // fails instead of starting over.
    bool destroying = false;
};

// One mutex guards all members. It is not recursive, so code holding it must not call IsWindow,
// ShowWindow or a window procedure, which may lock it again.
struct Registry {
    std::mutex mutex;
    std::map<std::string, WindowClass> classes;  // by lower-case name
    std::map<HWND, Window> windows;
    ATOM nextAtom = kFirstAtom;
    // Keeps counting across ResetWindows, so a stale handle does not come to mean a newer window.
    uintptr_t nextHandle = kFirstWindowHandle;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Lower-cases the name so that lookups ignore case. The name must be a real string, which IsNamed
// has to confirm first.
std::string ClassKey(LPCSTR name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// A class can also be given as a small integer in place of the pointer; reading that as a string
// would be invalid, so it is turned away along with null.
bool IsNamed(LPCSTR name) {
    return name != nullptr && !IS_INTRESOURCE(name);
}

// Frame size around the client area for a window style.
void FrameOf(DWORD style, BOOL menu, RECT* frame) {
    int border = 0;
    if (style & WS_THICKFRAME) {
        border = kSizingBorder;
    } else if (style & WS_DLGFRAME) {
        border = kDialogBorder;
    } else if (style & WS_BORDER) {
        border = kThinBorder;
    }
    int top = border;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain nonzero test would give a
    // caption to a window with just one of them. A sizable captioned window without a menu gets 8
    // on three sides and 8 + 23 = 31 on top.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        top += kCaptionHeight;
    }
    if (menu) {
        top += kMenuHeight;
    }
    *frame = RECT{border, top, border, border};
}

// Gives the window the picture of its class's icon resource.
void ApplyIcon(IBackend& backend, HICON icon) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(icon);
    if (value <= kIconHandleBase || value > kIconHandleBase + 0xFFFF) {
        return;
    }
    const char* file = FindIconResource(static_cast<WORD>(value - kIconHandleBase));
    if (file) {
        backend.SetIconFile(platform::NativeFilePath(file).string().c_str());
    }
}

// Show commands that leave the shown window active.
bool Activates(int showCommand) {
    return showCommand != SW_HIDE && showCommand != SW_MINIMIZE && showCommand != SW_SHOWMINIMIZED;
}

// What an active window hears as it loses the activation and the keyboard
// focus to no other window of this program, in the order Windows sends it.
void SendDeactivation(HWND window, WNDPROC procedure) {
    // The procedure is program code that may call back into this layer, so the registry lock must
    // be free here.
    procedure(window, WM_NCACTIVATE, FALSE, 0);
    procedure(window, WM_ACTIVATE, WA_INACTIVE, 0);
    procedure(window, WM_ACTIVATEAPP, FALSE, 0);
    procedure(window, WM_KILLFOCUS, 0, 0);
}

// Search and insertion happen under one lock, so two threads cannot both register a name. A
// duplicate returns 0 and uses up no atom; the first class gets 0xC000, the next 0xC001.
ATOM RegisterClassFields(const WindowClass& fields) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::string key = ClassKey(fields.name.c_str());
    if (registry.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass entry = fields;
    entry.atom = registry.nextAtom++;
    registry.classes[key] = entry;
    return entry.atom;
}

}  // namespace

// Returns the procedure instead of calling it, so the lock is gone before program code runs.
// Registration refuses a null procedure, so nullptr means there is no such window; IsWindow relies
// on that.
WNDPROC WindowProcedure(HWND window) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.windows.find(window);
    return found == registry.windows.end() ? nullptr : found->second.procedure;
}

HWND OpenWindowHandle() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.windows.empty() ? nullptr : registry.windows.begin()->first;
}

// Only records the flag and sends no messages; DestroyWindow reads it to decide whether to
// announce a deactivation.
void SetWindowActive(HWND window, bool active) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.windows.find(window);
    if (found != registry.windows.end()) {
        found->second.active = active;
    }
}

// A hidden window can drop the request, because ShowWindow marks it for painting when it appears.
void RequestPaint(HWND window) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.windows.find(window);
    if (found != registry.windows.end() && found->second.visible) {
        found->second.needsPaint = true;
    }
}

// Leaves the mark in place: the window is reported again until BeginPaint clears it or it is
// hidden or destroyed. A null filter accepts any window.
HWND WindowNeedingPaint(HWND filter) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto& [handle, window] : registry.windows) {
        if (window.needsPaint && (filter == nullptr || filter == handle)) {
            return handle;
        }
    }
    return nullptr;
}

// Drops windows and classes without sending WM_DESTROY or other messages, unlike DestroyWindow.
void ResetWindows() {
    Registry& registry = TheRegistry();
    bool hadWindow = false;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        hadWindow = !registry.windows.empty();
        registry.windows.clear();
        registry.classes.clear();
    }
    if (hadWindow) {
        CurrentBackend().CloseWindow();
        if (GetPresentTarget() == WindowPresentTarget()) {
            SetPresentTarget(nullptr);
        }
    }
}

}  // namespace platform::win32

using namespace platform::win32;

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (lpModuleName == nullptr) {
        return ProgramModule();
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (!IS_INTRESOURCE(lpIconName)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(lpIconName));
    // A null instance asks for the system's icons, of which only the standard one exists; the
    // program's own need the handle from GetModuleHandleA.
    if (hInstance == nullptr) {
        if (id == kStandardResourceId) {
            return reinterpret_cast<HICON>(kStandardIconHandle);
        }
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (hInstance != ProgramModule()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    if (!FindIconResource(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(kIconHandleBase + id);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    const bool arrow = hInstance == nullptr && IS_INTRESOURCE(lpCursorName) &&
                       reinterpret_cast<uintptr_t>(lpCursorName) == kStandardResourceId;
    if (!arrow) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(kArrowCursorHandle);
}

// Indices 0 to 4, the brushes from WHITE_BRUSH to BLACK_BRUSH, are added to the base, so
// BLACK_BRUSH is 0x1900014. Others give nullptr and leave the last error as it was.
HGDIOBJ WINAPI GetStockObject(int i) {
    if (i < 0 || i > kLastStockObject) {
        return nullptr;
    }
    return reinterpret_cast<HGDIOBJ>(kStockObjectBase + static_cast<uintptr_t>(i));
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx) {
    if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXA) || !lpwcx->lpfnWndProc || !IsNamed(lpwcx->lpszClassName) ||
        lpwcx->cbClsExtra < 0 || lpwcx->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowClass fields;
    fields.name = lpwcx->lpszClassName;
    fields.style = lpwcx->style;
    fields.procedure = lpwcx->lpfnWndProc;
    fields.instance = lpwcx->hInstance;
    fields.icon = lpwcx->hIcon;
    return RegisterClassFields(fields);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
    if (!lpWndClass || !lpWndClass->lpfnWndProc || !IsNamed(lpWndClass->lpszClassName) || lpWndClass->cbClsExtra < 0 ||
        lpWndClass->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowClass fields;
    fields.name = lpWndClass->lpszClassName;
    fields.style = lpWndClass->style;
    fields.procedure = lpWndClass->lpfnWndProc;
    fields.instance = lpWndClass->hInstance;
    fields.icon = lpWndClass->hIcon;
    return RegisterClassFields(fields);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE /*hInstance*/) {
    if (!IsNamed(lpClassName)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.classes.find(ClassKey(lpClassName));
    if (found == registry.classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class must outlast its windows. Both names compared are lower-case keys, so the spelling
    // used at creation does not matter.
    for (const auto& [handle, window] : registry.windows) {
        if (window.className == found->first) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    registry.classes.erase(found);
    return TRUE;
}

// Grows a client rectangle to the outer one CreateWindowExA expects. For a sizable captioned
// window without a menu, 0, 0, 640, 480 becomes -8, -31, 648, 488; creating a window of that size,
// 656 by 519, gives back a client area of 640 by 480.
BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT frame;
    FrameOf(dwStyle, bMenu, &frame);
    lpRect->left -= frame.left;
    lpRect->top -= frame.top;
    lpRect->right += frame.right;
    lpRect->bottom += frame.bottom;
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD /*dwExStyle*/, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND /*hWndParent*/, HMENU hMenu, HINSTANCE /*hInstance*/,
                            LPVOID /*lpParam*/) {
    if (!IsNamed(lpClassName)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    WindowClass windowClass;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.classes.find(ClassKey(lpClassName));
        if (found == registry.classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        windowClass = found->second;
    }

    // The window's outer rectangle less its frame is the client area.
    RECT frame;
    FrameOf(dwStyle, hMenu != nullptr, &frame);
    const int x = X == CW_USEDEFAULT ? kDefaultX : X;
    const int y = X == CW_USEDEFAULT ? kDefaultY : Y;
    const int width = nWidth == CW_USEDEFAULT ? kDefaultWidth : nWidth;
    const int height = nWidth == CW_USEDEFAULT ? kDefaultHeight : nHeight;
    WindowPlacement placement;
    placement.title = lpWindowName ? lpWindowName : "";
    placement.clientX = x + frame.left;
    placement.clientY = y + frame.top;
    placement.clientWidth = std::max(1, width - frame.left - frame.right);
    placement.clientHeight = std::max(1, height - frame.top - frame.bottom);
    placement.resizable = (dwStyle & WS_THICKFRAME) != 0;

    IBackend& backend = CurrentBackend();
    DWORD error = ERROR_SUCCESS;
    if (OpenWindowHandle() != nullptr || !backend.OpenWindow(placement, &error)) {
        SetLastError(error == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : error);
        return nullptr;
    }

    HWND handle = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        handle = reinterpret_cast<HWND>(registry.nextHandle);
        registry.nextHandle += kWindowHandleStep;
        Window window;
        window.className = ClassKey(lpClassName);
        window.procedure = windowClass.procedure;
        window.classStyle = windowClass.style;
        registry.windows[handle] = window;
    }
    ApplyIcon(backend, windowClass.icon);
    WatchEndSignals();
    platform::SetPresentTarget(platform::WindowPresentTarget());
    if (dwStyle & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL WINAPI IsWindow(HWND hWnd) {
    return WindowProcedure(hWnd) != nullptr;
}

// The result tells whether the window was visible before, not whether the call worked; an unknown
// handle also gives FALSE, with the last error set.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    const bool show = nCmdShow != SW_HIDE;
    bool wasVisible = false;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.windows.find(hWnd);
        if (found == registry.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = found->second.visible;
        found->second.visible = show;
        // Showing asks for a painting even when the window is already visible; hiding cancels a
        // pending one.
        found->second.needsPaint = show;
        // A top-level window shown by its program becomes the active one.
        if (show && !wasVisible && Activates(nCmdShow)) {
            found->second.active = true;
        }
    }
    CurrentBackend().ShowWindow(show);
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    WNDPROC procedure = nullptr;
    bool wasActive = false;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.windows.find(hWnd);
        if (found == registry.windows.end() || found->second.destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The window is marked but stays registered, so IsWindow and WindowProcedure still find it
        // during the messages below. Being invisible, it ignores a RequestPaint made by them.
        found->second.destroying = true;
        found->second.visible = false;
        found->second.needsPaint = false;
        wasActive = found->second.active;
        found->second.active = false;
        procedure = found->second.procedure;
    }
    // The window procedure hears of its end while the window still exists:
    // an active window is first deactivated, as any window losing the
    // activation is, then destroyed.
    if (wasActive) {
        SendDeactivation(hWnd, procedure);
    }
    procedure(hWnd, WM_DESTROY, 0, 0);
    procedure(hWnd, WM_NCDESTROY, 0, 0);
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        // Erased by handle, not by the earlier iterator: the lock was free while the procedure
        // ran, and the map may have changed.
        registry.windows.erase(hWnd);
    }
    DropMessagesOf(hWnd);
    if (platform::GetPresentTarget() == platform::WindowPresentTarget()) {
        platform::SetPresentTarget(nullptr);
    }
    CurrentBackend().CloseWindow();
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    if (!lpPaint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.windows.find(hWnd);
        if (found == registry.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // This ends the painting request; a procedure that skips BeginPaint leaves its window to
        // be found by WindowNeedingPaint again.
        found->second.needsPaint = false;
    }
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = reinterpret_cast<HDC>(kPaintDcHandle);
    // The whole client area, since the window keeps only a yes-or-no mark and no damaged region.
    lpPaint->rcPaint = CurrentBackend().ClientRect();
    return lpPaint->hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    return IsWindow(hWnd) && lpPaint ? TRUE : FALSE;
}

// The handle is only checked and does not select the rectangle, which comes from the backend. With
// both arguments bad, the error names the handle.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpRect = CurrentBackend().ClientRect();
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpPoint = CurrentBackend().CursorScreen();
    return TRUE;
}

// Changes the point in place. With the client origin at 40, 63 the screen point 100, 100 becomes
// 60, 37; a point left of or above the client area turns negative. A null point reports the same
// error as a bad handle.
BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    if (!IsWindow(hWnd) || !lpPoint) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin = CurrentBackend().ClientOrigin();
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}
