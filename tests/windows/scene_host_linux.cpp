#include <cstdio>
#include <string>

#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"
#include "tests/windows/scene_host.h"

void PrepareWindowLayer() {
    // No display and no messages: the scenes only draw and read back.
    std::string error;
    if (!platform::UseScriptedWindowLayer("close\n", &error)) {
        std::fprintf(stderr, "render_scenes: %s\n", error.c_str());
    }
}

bool ReadBackBufferPixels(IDirect3DDevice9* device, std::vector<uint32_t>* pixels, int* width, int* height) {
    *pixels = platform::ReadBackBuffer(device, width, height);
    return !pixels->empty();
}
