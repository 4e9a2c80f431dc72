// Turns backend input into the window messages Windows would form for it:
// message kind, wParam and lParam, and the choice between WM_KEYDOWN and
// WM_SYSKEYDOWN, which follows the state of the Alt and Ctrl keys.
#pragma once

#include <array>

#include "platform/win32/backend.h"

namespace platform::win32 {

class InputTranslator {
public:
    // Fills *message (hwnd, message, wParam, lParam). False when the input
    // gives no message.
    bool Translate(const InputEvent& event, HWND window, MSG* message);
    // Forgets held keys and buttons.
    void Reset();

private:
    bool IsHeld(UINT key) const { return m_KeyHeld[key & 0xFF]; }
    WPARAM MouseFlags() const;
    void TranslateKey(const InputEvent& event, MSG* message);

    std::array<bool, 256> m_KeyHeld = {};
    bool m_ButtonHeld = false;
};

// Windows reports the left and right Shift, Ctrl and Alt keys under one code.
UINT GenericVirtualKey(UINT key);

}  // namespace platform::win32
