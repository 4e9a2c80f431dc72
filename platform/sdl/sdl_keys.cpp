// Letters and digits follow the keyboard layout (SDL's key code), the other
// keys their position (SDL's scan code), as Windows reports them.
#include "platform/sdl/sdl_keys.h"

namespace platform::sdl {
namespace {

// Turns an SDL key symbol into the virtual key, scan code and extended flag that the backend's
// TranslateKey puts into an input event. VirtualKeyOf tries letters, then digits, then F1 to F12,
// and last a linear search of the fixed table, whose rows are ScanEntry values. The first match
// decides, and a key that matches nothing gets no values. The code keeps no state, so calls don't
// depend on each other.
struct ScanEntry {
    SDL_Scancode scancode;
    UINT virtualKey;
    UINT scanCode;
    // Tells apart keys that share a scan code: Return and keypad Enter are both VK_RETURN with
    // 0x1C, and only this flag differs.
    bool extended;
};

// The search stops at the first row with a matching scancode, so a second row for the same
// scancode would never be reached.
constexpr ScanEntry kScanTable[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
};

// Set-1 scan codes of the letter and digit keys by their US position.
constexpr UINT kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                       0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit's value, so 0 comes first although its code 0x0B is the highest.
constexpr UINT kDigitScanCodes[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
constexpr UINT kF1ScanCode = 0x3B;
// F11 and F12 need their own base because their codes don't follow F10's 0x44.
constexpr UINT kF11ScanCode = 0x57;

// Looks only at the physical position, whatever character the layout puts there. A position
// outside the letters and digits gives 0.
UINT ScanCodeOfPosition(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return kLetterScanCodes[scancode - SDL_SCANCODE_A];
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        // SDL numbers the 1 key first and 0 after 9, hence the + 1: the 3 key is 2 + 1 = 3, giving
        // 0x04.
        return kDigitScanCodes[scancode - SDL_SCANCODE_1 + 1];
    }
    if (scancode == SDL_SCANCODE_0) {
        return kDigitScanCodes[0];
    }
    return 0;
}

}  // namespace

KeyCode VirtualKeyOf(const SDL_Keysym& key) {
    KeyCode code;
    const SDL_Keycode sym = key.sym;
    // The layout picks the virtual key and the position picks the scan code. On a French keyboard
    // the A key sits at the US Q position, so it gives 'A' with scan code 0x10.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        code.virtualKey = static_cast<UINT>('A' + (sym - SDLK_a));
        code.scanCode = ScanCodeOfPosition(key.scancode);
        return code;
    }
    // Keypad digits have key codes of their own outside this range, so they go on to the table and
    // become VK_NUMPAD0 to VK_NUMPAD9.
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        code.virtualKey = static_cast<UINT>('0' + (sym - SDLK_0));
        code.scanCode = ScanCodeOfPosition(key.scancode);
        return code;
    }
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12) {
        const int index = key.scancode - SDL_SCANCODE_F1;
        code.virtualKey = static_cast<UINT>(VK_F1 + index);
        // F10 has index 9 and gives 0x3B + 9 = 0x44; F12 has index 11 and gives 0x57 + 1 = 0x58.
        code.scanCode = index < 10 ? kF1ScanCode + index : kF11ScanCode + (index - 10);
        return code;
    }
    for (const ScanEntry& entry : kScanTable) {
        if (entry.scancode == key.scancode) {
            code.virtualKey = entry.virtualKey;
            code.scanCode = entry.scanCode;
            code.extended = entry.extended;
            return code;
        }
    }
    // No match leaves the KeyCode as constructed; TranslateKey drops a key whose virtualKey is 0.
    return code;
}

}  // namespace platform::sdl
