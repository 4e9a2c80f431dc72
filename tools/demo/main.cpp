// Renders the test scene on a headless software device and saves it as
// demo.png in the current folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/d3d9.h"
#include "platform/graphics_platform.h"
#include "tools/demo/demo_scene.h"

namespace {

constexpr const char* kOutput = "demo.png";

D3DPRESENT_PARAMETERS Parameters() {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 1024;
    p.BackBufferHeight = 768;
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24X8;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

int Fail(const char* step, HRESULT result) {
    std::fprintf(stderr, "brelk_demo: %s failed (0x%08X)\n", step, static_cast<unsigned>(result));
    return 1;
}

}  // namespace

int main() {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        return Fail("Direct3DCreate9", E_FAIL);
    }
    D3DPRESENT_PARAMETERS parameters = Parameters();
    IDirect3DDevice9* device = nullptr;
    HRESULT result = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters,
                                       &device);
    if (result != D3D_OK) {
        d3d->Release();
        return Fail("CreateDevice", result);
    }
    device->BeginScene();
    result = DrawDemoScene(device);
    device->EndScene();
    if (result == D3D_OK) {
        result = device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    std::string error;
    const bool saved = result == D3D_OK && platform::SaveBackBufferPNG(device, kOutput, &error);
    device->Release();
    d3d->Release();
    if (result != D3D_OK) {
        return Fail("drawing the scene", result);
    }
    if (!saved) {
        std::fprintf(stderr, "brelk_demo: %s\n", error.c_str());
        return 1;
    }
    std::error_code ignored;
    std::printf("Demo scene saved as %s\n", std::filesystem::absolute(kOutput, ignored).string().c_str());
    return 0;
}
