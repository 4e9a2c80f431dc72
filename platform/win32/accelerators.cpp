// Accelerator tables: loaded from the program's resources, matched against
// key messages; a match sends WM_COMMAND and eats the key message.
#include <map>
#include <mutex>
#include <vector>

#include "platform/win32/program_resources.h"
#include "platform/win32/window_state.h"

namespace platform::win32 {
namespace {

// Loading copies a resource's entries into a map under a new handle; translating copies them out
// again, tests them in table order and stops at the first match. Because it works on a copy, the
// mutex is free again before WM_COMMAND goes straight to the window procedure, which may itself
// load or destroy tables. Modifier state comes from the message queue's record of retrieved key
// messages, so a key message must be removed from the queue before it is translated here.
constexpr uintptr_t kFirstAcceleratorHandle = 0x30010;
constexpr uintptr_t kAcceleratorHandleStep = 4;
constexpr int kContextBit = 29;       // key message lParam: Alt is held
constexpr WORD kFromAccelerator = 1;  // WM_COMMAND high word of wParam
constexpr BYTE kModifierFlags = FSHIFT | FCONTROL | FALT;

// Handles only count up (0x30010, then 0x30014), so a destroyed handle is not given out again.
// Loading the same resource twice yields two independent tables.
struct Tables {
    std::mutex mutex;
    std::map<HACCEL, std::vector<ACCEL>> tables;
    uintptr_t nextHandle = kFirstAcceleratorHandle;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

bool FindTable(HACCEL handle, std::vector<ACCEL>* entries) {
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    auto found = tables.tables.find(handle);
    if (found == tables.tables.end()) {
        return false;
    }
    *entries = found->second;
    return true;
}

// The modifier flags held as the key message was retrieved.
BYTE HeldModifiers(const MSG& message) {
    const bool system = message.message == WM_SYSKEYDOWN || message.message == WM_SYSKEYUP;
    // The message kind alone does not prove Alt: F10 pressed by itself also arrives as
    // WM_SYSKEYDOWN, with bit 29 clear.
    const bool altInMessage = system && ((static_cast<DWORD>(message.lParam) >> kContextBit) & 1) != 0;
    BYTE held = 0;
    if (IsKeyDownNow(VK_SHIFT)) {
        held |= FSHIFT;
    }
    if (IsKeyDownNow(VK_CONTROL)) {
        held |= FCONTROL;
    }
    if (altInMessage || IsKeyDownNow(VK_MENU)) {
        held |= FALT;
    }
    return held;
}

bool EntryMatches(const ACCEL& entry, const MSG& message) {
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool character = message.message == WM_CHAR || message.message == WM_SYSCHAR;
    // The mask drops FVIRTKEY and other non-modifier bits before comparing. A Ctrl+S entry
    // (FVIRTKEY | FCONTROL = 0x09) masks to 0x08; holding Ctrl and Shift gives 0x0C, so it does
    // not match.
    if (entry.fVirt & FVIRTKEY) {
        // Virtual-key entries need exactly their modifiers, no more.
        return keyDown && message.wParam == entry.key && HeldModifiers(message) == (entry.fVirt & kModifierFlags);
    }
    return character && message.wParam == entry.key;
}

}  // namespace
}  // namespace platform::win32

using namespace platform::win32;

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
    // The integer check has to come before the cast to WORD below, which would cut a pointer to a
    // name down to a meaningless number.
    if (hInstance != ProgramModule() || !IS_INTRESOURCE(lpTableName)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const std::vector<ACCEL>* entries =
        FindAcceleratorResource(static_cast<WORD>(reinterpret_cast<uintptr_t>(lpTableName)));
    if (!entries) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    HACCEL handle = reinterpret_cast<HACCEL>(tables.nextHandle);
    tables.nextHandle += kAcceleratorHandleStep;
    tables.tables[handle] = *entries;
    return handle;
}

int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    if (!lpMsg) {
        return 0;
    }
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::vector<ACCEL> entries;
    if (!FindTable(hAccTable, &entries)) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return 0;
    }
    for (const ACCEL& entry : entries) {
        if (!EntryMatches(entry, *lpMsg)) {
            continue;
        }
        // The procedure's answer is dropped: the caller gets 1 for a match even if the command was
        // ignored. Command 100 arrives as wParam 0x00010064.
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, kFromAccelerator), 0);
        return 1;
    }
    return 0;
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    if (tables.tables.erase(hAccel) == 0) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return FALSE;
    }
    return TRUE;
}
