// What the window layer offers beyond Win32, for tests, tools and the graphics
// layer: the choice of the scripted headless backend and its presentation
// target. The program proper never includes this.
#pragma once

#include <string>

#include "platform/graphics_platform.h"

namespace platform {

// Runs the window layer on the scripted headless backend, playing the script
// text (the format of platform/headless/SCRIPT.md). Forgets every window, class
// and queued message first. False with "line N: reason" in *error when the
// script is refused; the layer is then reset to its default choice.
bool UseScriptedWindowLayer(const std::string& scriptText, std::string* error);

// Forgets every window, class, queued message and the backend; the next use
// chooses again: headless when BRELK_SCRIPT names a script, else the real
// window.
void ResetWindowLayer();

// The presentation target of the window layer. CreateWindowExA installs it
// with SetPresentTarget; DestroyWindow removes it.
IPresentTarget* WindowPresentTarget();

}  // namespace platform
