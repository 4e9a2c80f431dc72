#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include <d3dx9.h>

#include "device/directx.h"

namespace brelk_fuzz {
namespace {

constexpr UINT kBackBufferWidth = 1024;
constexpr UINT kBackBufferHeight = 768;
constexpr DWORD kDrawnWidth = 64;
constexpr DWORD kDrawnHeight = 48;

IDirect3DDevice9* CreateHeadlessDevice() {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    Require(d3d != nullptr, "Direct3DCreate9 failed");
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kBackBufferWidth;
    parameters.BackBufferHeight = kBackBufferHeight;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    const HRESULT created =
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                          D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters, &device);
    Require(created == D3D_OK && device != nullptr, "CreateDevice failed");
    // The device keeps what it needs of the Direct3D object.
    d3d->Release();

    SetFixedStates(device);
    // Drawing is clipped to a small corner: a glyph of a fuzzed font may be
    // as large as the screen, and filling it would take most of each run.
    D3DVIEWPORT9 corner{0, 0, kDrawnWidth, kDrawnHeight, 0.0f, 1.0f};
    device->SetViewport(&corner);
    return device;
}

}  // namespace

void Require(bool condition, const char* what) {
    if (condition) {
        return;
    }
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

bool FitsForTexture(const uint8_t* data, size_t size) {
    D3DXIMAGE_INFO info{};
    if (D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info) != D3D_OK) {
        return true;
    }
    return uint64_t(info.Width) * info.Height <= kMaxFuzzedTexturePixels;
}

IDirect3DDevice9* SharedDevice() {
    // Never released: it is used until the process ends.
    static IDirect3DDevice9* device = CreateHeadlessDevice();
    return device;
}

}  // namespace brelk_fuzz
