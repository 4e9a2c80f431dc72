// Input events to window messages.
#include "platform/win32/input_translation.h"

namespace platform::win32 {
namespace {

// Key message lParam fields.
constexpr LPARAM kRepeatCountOne = 1;
constexpr int kScanCodeShift = 16;
constexpr int kExtendedBit = 24;
constexpr int kContextBit = 29;  // Alt is held
constexpr int kPreviousStateBit = 30;
constexpr int kTransitionBit = 31;  // the key is being released

// Each coordinate keeps its low 16 bits, so a position left of or above the client area survives
// as a signed word: x -1 is packed as 0xFFFF.
LPARAM PackPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)), static_cast<WORD>(static_cast<int16_t>(y)));
}

}  // namespace

// Left and right Shift, Ctrl and Alt share one code, because MouseFlags and TranslateKey look up
// only the generic codes in the held-key table.
UINT GenericVirtualKey(UINT key) {
    switch (key) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        default:
            return key;
    }
}

// A key or button whose release never arrived would otherwise stay held and mark later messages.
void InputTranslator::Reset() {
    m_KeyHeld.fill(false);
    m_ButtonHeld = false;
}

WPARAM InputTranslator::MouseFlags() const {
    WPARAM flags = 0;
    if (m_ButtonHeld) {
        flags |= MK_LBUTTON;
    }
    if (IsHeld(VK_SHIFT)) {
        flags |= MK_SHIFT;
    }
    if (IsHeld(VK_CONTROL)) {
        flags |= MK_CONTROL;
    }
    return flags;
}

void InputTranslator::TranslateKey(const InputEvent& event, MSG* message) {
    const UINT key = GenericVirtualKey(event.virtualKey) & 0xFF;
    const bool down = event.kind == InputKind::KeyDown;
    // Taken from the table, which still shows the state before this event; event.repeat is not
    // consulted.
    const bool wasHeld = IsHeld(key);
    // Alt counts when it is held or is the key itself; with Ctrl held as well
    // (AltGr) Windows sends ordinary key messages. F10 is a system key alone.
    const bool alt = IsHeld(VK_MENU) || key == VK_MENU;
    const bool ctrl = IsHeld(VK_CONTROL) || key == VK_CONTROL;
    const bool system = (alt && !ctrl) || key == VK_F10;

    LPARAM lParam = kRepeatCountOne | (static_cast<LPARAM>(event.scanCode & 0xFF) << kScanCodeShift);
    if (event.extended) {
        lParam |= LPARAM(1) << kExtendedBit;
    }
    // Not the same test as system: F10 alone is a system key but leaves this bit clear.
    if (alt && !ctrl) {
        lParam |= LPARAM(1) << kContextBit;
    }
    // A release has this bit set even if its press was never seen: scan code 0x1E released without
    // Alt gives 0xC01E0001.
    if (!down || wasHeld) {
        lParam |= LPARAM(1) << kPreviousStateBit;
    }
    if (!down) {
        lParam |= LPARAM(1) << kTransitionBit;
    }

    if (down) {
        message->message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        message->message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    message->wParam = key;
    message->lParam = static_cast<LPARAM>(static_cast<DWORD>(lParam));
    // Stored last, since the tests above need the earlier state.
    m_KeyHeld[key] = down;
}

// False means the event yields no message. Button and key events also change the held state, so
// pass each event once, in the order of arrival.
bool InputTranslator::Translate(const InputEvent& event, HWND window, MSG* message) {
    *message = MSG{};
    message->hwnd = window;
    switch (event.kind) {
        case InputKind::MouseMove:
            message->message = WM_MOUSEMOVE;
            message->wParam = MouseFlags();
            message->lParam = PackPoint(event.x, event.y);
            return true;
        case InputKind::ButtonDown:
            // Set before MouseFlags runs, so the press carries MK_LBUTTON; the release clears it
            // first and goes without.
            m_ButtonHeld = true;
            message->message = WM_LBUTTONDOWN;
            message->wParam = MouseFlags();
            message->lParam = PackPoint(event.x, event.y);
            return true;
        case InputKind::ButtonUp:
            m_ButtonHeld = false;
            message->message = WM_LBUTTONUP;
            message->wParam = MouseFlags();
            message->lParam = PackPoint(event.x, event.y);
            return true;
        case InputKind::KeyDown:
        case InputKind::KeyUp:
            // Checked before TranslateKey masks the code to 8 bits, where 0x141 would pass for
            // 0x41.
            if (event.virtualKey == 0 || event.virtualKey > 0xFF) {
                return false;
            }
            TranslateKey(event, message);
            return true;
        case InputKind::Activate:
            message->message = WM_ACTIVATE;
            // The state goes in the low word, minimised in the high one: inactive and minimised
            // gives 0x00010000.
            message->wParam = MAKEWPARAM(event.activeState, event.minimised ? 1 : 0);
            return true;
        case InputKind::Close:
            message->message = WM_CLOSE;
            return true;
        case InputKind::Paint:
            message->message = WM_PAINT;
            return true;
        case InputKind::Quit:
            // WM_QUIT belongs to the thread and not to a window.
            message->hwnd = nullptr;
            message->message = WM_QUIT;
            message->wParam = static_cast<WPARAM>(static_cast<intptr_t>(event.exitCode));
            return true;
    }
    return false;
}

}  // namespace platform::win32
