// render_scenes [folder]: renders every draw-call scene twice on the
// program's device (made by the device wrapper, with its fixed states) and
// writes folder/<scene>.ppm (the picture) and folder/<scene>_coverage.ppm (the
// pixels the rasteriser covered). Built for Linux and for Windows, so that
// render_compare can put the two devices' pictures side by side.
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "tests/windows/render_scenes.h"
#include "tests/windows/scene_host.h"

namespace {

constexpr const char* kClassName = "BrelkScenes";
// Only the low three bytes reach the file: a pixel left at this colour is written as the bytes
// 0x20, 0x30, 0x40.
constexpr D3DCOLOR kBackground = 0xFF203040;
constexpr D3DCOLOR kCoverageBackground = 0xFF000000;

LRESULT CALLBACK SceneWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Null when either the class or the window cannot be made; main then reports GetLastError, so
// nothing may be called in between that changes it.
HWND CreateSceneWindow(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = SceneWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExA(&windowClass)) {
        return nullptr;
    }
    // The client area is to be 1024 x 768. AdjustWindowRect moves the edges outwards for the frame
    // and caption, so left and top become negative and the outer size is the difference of the
    // edges.
    RECT rect = {0, 0, 1024, 768};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowExA(0, kClassName, "Brelk scenes", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                           rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
}

// Binary PPM: the red, green and blue bytes of each pixel.
bool WritePpm(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    // PPM rows have no padding, so three bytes per pixel is the exact row length; the one buffer
    // is refilled for every row.
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[size_t(y) * width + x];
            row[size_t(x) * 3] = static_cast<unsigned char>(pixel >> 16);
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(pixel);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    // Closing flushes what stdio still holds, so an error in that last flush also counts as a
    // failed write.
    return std::fclose(file) == 0;
}

bool RenderPass(cDirectX& dx, const SceneResources& resources, const Scene& scene, bool coverage,
                const std::string& path) {
    IDirect3DDevice9* device = dx.device;
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, coverage ? kCoverageBackground : kBackground, 1.0f,
                  0);
    if (coverage) {
        // Set after the clear and just before drawing, so the states apply to the scene's own draw
        // calls.
        SetCoverageStates(device);
    }
    scene.draw(resources);
    device->EndScene();
    // The device is shared by all passes: without this the next scene's picture would be drawn
    // with the coverage states. It comes before the read-back so that the early returns below
    // cannot skip it.
    if (coverage) {
        dx.InitStates();
    }
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Nothing is presented in between, so the back buffer still holds the frame just drawn.
    if (!ReadBackBufferPixels(device, &pixels, &width, &height)) {
        std::fprintf(stderr, "render_scenes: the back buffer cannot be read\n");
        return false;
    }
    if (!WritePpm(path, pixels, width, height)) {
        std::fprintf(stderr, "render_scenes: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int RenderAll(const std::string& folder) {
    // A local, so the device wrapper is gone before main destroys the window; the resources are
    // released before that on every path.
    cDirectX dx;
    if (!dx.device) {
        std::fprintf(stderr, "render_scenes: no device (see Log.txt)\n");
        return 1;
    }
    SceneResources resources;
    if (!CreateSceneResources(dx.device, &resources)) {
        std::fprintf(stderr, "render_scenes: textures or fonts could not be made (fonts come from .\\Graphics)\n");
        // A failed creation can leave some resources made, so the set is released here too.
        ReleaseSceneResources(&resources);
        return 1;
    }
    int failures = 0;
    for (const Scene& scene : AllScenes()) {
        const std::string base = folder + "/" + scene.name;
        // A failed pass is counted and the rest still run; one failure is enough for exit code 1.
        failures += RenderPass(dx, resources, scene, false, base + ".ppm") ? 0 : 1;
        failures += RenderPass(dx, resources, scene, true, base + "_coverage.ppm") ? 0 : 1;
    }
    ReleaseSceneResources(&resources);
    std::printf("render_scenes: %zu scenes written to %s\n", AllScenes().size(), folder.c_str());
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    // Opened first, relative to the current directory and not to the picture folder, since
    // RenderAll refers to it when no device is made.
    g_log.Open("Log.txt");
    PrepareWindowLayer();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    g_hWnd = CreateSceneWindow(instance);
    if (!g_hWnd) {
        std::fprintf(stderr, "render_scenes: the window cannot be created (%lu)\n",
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    ShowWindow(g_hWnd, SW_SHOW);
    const int result = RenderAll(folder);
    DestroyWindow(g_hWnd);
    g_hWnd = nullptr;
    // A class can only be unregistered once its last window is destroyed.
    UnregisterClassA(kClassName, instance);
    return result;
}
