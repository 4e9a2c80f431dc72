// SDL2 keys to Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include "platform/windows.h"

namespace platform::sdl {

struct KeyCode {
    UINT virtualKey = 0;  // 0: a key Windows programs do not see
    UINT scanCode = 0;    // the PC set-1 scan code of the key
    bool extended = false;
};

KeyCode VirtualKeyOf(const SDL_Keysym& key);

}  // namespace platform::sdl
