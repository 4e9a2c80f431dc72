// The message queue: posted messages, input from the backend, the quit
// request and paint requests, retrieved in that order as Windows does; and
// dispatch to the window procedure.
#include <array>
#include <chrono>
#include <deque>
#include <mutex>

#include "platform/win32/backend.h"
#include "platform/win32/end_signals.h"
#include "platform/win32/input_translation.h"
#include "platform/win32/window_state.h"

namespace platform::win32 {
namespace {

// Retrieve serves both PeekMessageA and GetMessageA: it scans the posted messages and pulls in
// backend input only while none matches. Key state is held twice: the translator's copy runs ahead
// as input is pulled in, while keyDown changes only when a key message is removed, so IsKeyDownNow
// agrees with what the program has taken so far. SendMessageA and DispatchMessageA bypass the
// queue and call the window procedure directly, without the lock. The mutex is not recursive, so
// code running under it must not call PostMessageA, IsKeyDownNow or anything else that locks it.
struct Queue {
    std::mutex mutex;
    std::deque<MSG> posted;
    bool quitRequested = false;
    WPARAM quitCode = 0;
    InputTranslator translator;
    std::array<bool, 256> keyDown = {};  // as of the last retrieved key message
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Milliseconds since the first call, not since the system started. The DWORD wraps to 0 after 2^32
// ms, about 49.7 days, so compare times by unsigned subtraction.
DWORD MessageTime() {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Only 0, 0 means no filter. A minimum above 0 with a maximum of 0 matches nothing.
bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) {
        return true;
    }
    return message >= first && message <= last;
}

bool Matches(const MSG& message, HWND filter, UINT first, UINT last) {
    if (filter != nullptr && message.hwnd != filter) {
        return false;
    }
    return InRange(message.message, first, last);
}

// PostMessageA accepts a null window, so a WM_ACTIVATE without one can turn up in the queue.
bool IsActivationOfAWindow(const MSG& message) {
    return message.message == WM_ACTIVATE && message.hwnd != nullptr;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

void Stamp(MSG* message) {
    message->time = MessageTime();
    message->pt = CurrentBackend().CursorScreen();
}

// A signal that ends the program closes its window, as the close box does.
bool PumpEndSignal(Queue& queue) {
    HWND window = OpenWindowHandle();
    if (window == nullptr || !TakeEndSignal()) {
        return false;
    }
    MSG message{};
    message.hwnd = window;
    message.message = WM_CLOSE;
    Stamp(&message);
    queue.posted.push_back(message);
    return true;
}

// Takes one backend input into the queue. False when the backend has none.
bool PumpOneInput(Queue& queue) {
    if (PumpEndSignal(queue)) {
        return true;
    }
    InputEvent event;
    if (!CurrentBackend().PollInput(&event)) {
        return false;
    }
    HWND window = OpenWindowHandle();
    MSG message;
    if (!queue.translator.Translate(event, window, &message)) {
        return true;
    }
    if (message.message == WM_QUIT) {
        queue.quitRequested = true;
        queue.quitCode = message.wParam;
        return true;
    }
    if (window == nullptr) {
        return true;  // input for a window that is gone
    }
    if (message.message == WM_PAINT) {
        RequestPaint(window);
        return true;
    }
    Stamp(&message);
    queue.posted.push_back(message);
    return true;
}

// Finds the first matching message; removes it when asked.
bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    for (;;) {
        for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
            if (!Matches(*it, filter, first, last)) {
                continue;
            }
            *out = *it;
            // A peek without removal leaves key and activation state alone; they change once, when
            // the message is really taken.
            if (remove) {
                queue.posted.erase(it);
                if (IsKeyMessage(out->message)) {
                    queue.keyDown[out->wParam & 0xFF] = out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN;
                }
                // The window is active as of the last activation taken for it.
                if (IsActivationOfAWindow(*out)) {
                    SetWindowActive(out->hwnd, LOWORD(out->wParam) != WA_INACTIVE);
                }
            }
            return true;
        }
        // Input comes in until one message is there to take; the quit
        // request waits for no further input.
        if (queue.quitRequested || !PumpOneInput(queue)) {
            break;
        }
    }
    // The quit message comes whatever the filter asks for.
    if (queue.quitRequested) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = queue.quitCode;
        Stamp(out);
        // Taking WM_QUIT uses up the request, so it is delivered once; peeking without removal
        // leaves it pending.
        if (remove) {
            queue.quitRequested = false;
        }
        return true;
    }
    if (!InRange(WM_PAINT, first, last)) {
        return false;
    }
    HWND window = WindowNeedingPaint(filter);
    if (!window) {
        return false;
    }
    *out = MSG{};
    out->hwnd = window;
    out->message = WM_PAINT;
    Stamp(out);
    // The remove argument plays no part for WM_PAINT. Nothing is cleared here, so the message
    // comes back for as long as WindowNeedingPaint reports the window.
    return true;
}

bool ValidFilter(HWND filter) {
    return filter == nullptr || WindowProcedure(filter) != nullptr;
}

// The character a key gives, for TranslateMessage; 0 for none.
char CharacterOf(UINT key, bool shift) {
    // Letter key codes equal the capital letters' ASCII codes: A is 0x41, and unshifted gives 0x41
    // - 0x41 + 0x61 = 0x61, 'a'.
    if (key >= 'A' && key <= 'Z') {
        return static_cast<char>(shift ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') {
        return static_cast<char>(key);
    }
    switch (key) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_BACK:
            return '\b';
        case VK_TAB:
            return '\t';
        case VK_ESCAPE:
            return 0x1B;
        default:
            return 0;
    }
}

}  // namespace

void ResetMessages() {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.posted.clear();
    queue.quitRequested = false;
    queue.quitCode = 0;
    queue.translator.Reset();
    queue.keyDown.fill(false);
}

// Messages posted with a null window stay, and so does a pending quit request, so a quit asked for
// while the window is being destroyed still arrives.
void DropMessagesOf(HWND window) {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    std::erase_if(queue.posted, [window](const MSG& message) { return message.hwnd == window; });
}

// Backend keys are recorded under their generic codes, so ask for VK_SHIFT rather than VK_LSHIFT.
bool IsKeyDownNow(UINT key) {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.keyDown[key & 0xFF];
}

}  // namespace platform::win32

using namespace platform::win32;

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) {
        return FALSE;
    }
    if (!ValidFilter(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Has three results: -1 for bad arguments, 0 for WM_QUIT, 1 otherwise. As -1 is not zero, a loop
// that only tests for nonzero keeps running on an error.
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg || !ValidFilter(hWnd)) {
        SetLastError(lpMsg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    while (!Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
        // Retrieve has released the lock by now, so other threads can post during the wait. Waking
        // promises no matching message, hence the loop.
        CurrentBackend().WaitForInput();
    }
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg || !IsKeyMessage(lpMsg->message)) {
        return FALSE;
    }
    const bool down = lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN;
    // TRUE says that this was a key message, not that a character was posted. Releases, and
    // presses with Ctrl held, give none.
    if (!down || IsKeyDownNow(VK_CONTROL)) {
        return TRUE;
    }
    const char character = CharacterOf(static_cast<UINT>(lpMsg->wParam), IsKeyDownNow(VK_SHIFT));
    if (character == 0) {
        return TRUE;
    }
    const UINT charMessage = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character joins the back of the queue, behind messages already posted. IsKeyDownNow and
    // PostMessageA each take the lock for themselves, so it must not be held here.
    PostMessageA(lpMsg->hwnd, charMessage, static_cast<unsigned char>(character), lpMsg->lParam);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    if (!lpMsg || !lpMsg->hwnd) {
        return 0;
    }
    WNDPROC procedure = WindowProcedure(lpMsg->hwnd);
    if (!procedure) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return procedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    switch (Msg) {
        // Closing destroys the window unless the program's procedure handles WM_CLOSE itself, for
        // instance to ask first.
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        case WM_NCACTIVATE:
            return TRUE;  // the frame may change its look
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // The BeginPaint and EndPaint pair marks the window as painted even though nothing is
            // drawn; without it Retrieve would keep returning WM_PAINT.
            if (BeginPaint(hWnd, &paint)) {
                EndPaint(hWnd, &paint);
            }
            return 0;
        }
        default:
            return 0;
    }
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd != nullptr && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG message = {};
    message.hwnd = hWnd;
    message.message = Msg;
    message.wParam = wParam;
    message.lParam = lParam;
    message.time = MessageTime();
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.posted.push_back(message);
    return TRUE;
}

// Returns only after the procedure has finished. A result of 0 may be the procedure's own answer
// or an invalid window.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = WindowProcedure(hWnd);
    if (!procedure) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return procedure(hWnd, Msg, wParam, lParam);
}

// Only sets a flag, so matching messages already posted are still handed out first. A second call
// before WM_QUIT is taken replaces the exit code.
void WINAPI PostQuitMessage(int nExitCode) {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.quitRequested = true;
    queue.quitCode = static_cast<WPARAM>(static_cast<intptr_t>(nExitCode));
}
