// A software device for graphics tests and small helpers to draw with it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "device/directx.h"
#include "platform/d3d9.h"
#include "platform/d3dx9.h"
#include "platform/graphics_platform.h"

namespace graphics_test {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Vertex records of the three formats the program draws with.
struct SpriteVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
struct LineVertex {
    float x, y, z;
    D3DCOLOR color;
};
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD kLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

inline D3DPRESENT_PARAMETERS ProgramParameters(HWND window) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24X8;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

// The fixed states the program sets after creating or resetting the device
// (the device layer's own list), and no depth test.
inline void SetProgramStates(IDirect3DDevice9* device) {
    SetFixedStates(device);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
}

// The screen camera of the drawables: pixel coordinates, y downwards.
inline void SetScreenCamera(IDirect3DDevice9* device) {
    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    view._22 = -1.0f;
    view._41 = -kWidth / 2.0f;
    view._42 = kHeight / 2.0f;
    view._43 = 0.2f;
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, float(kWidth), float(kHeight), 0.1f, 1000.0f);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_WORLD, &world);
}

// Owns a Direct3D object and one device made with the program's parameters.
class TestDevice {
public:
    explicit TestDevice(DWORD behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                        HWND window = nullptr) {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p = ProgramParameters(window);
        if (d3d) {
            d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behavior, &p, &device);
        }
    }
    ~TestDevice() {
        if (device) {
            device->Release();
        }
        if (d3d) {
            d3d->Release();
        }
    }
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    std::vector<uint32_t> Pixels() const {
        int width = 0;
        int height = 0;
        return platform::ReadBackBuffer(device, &width, &height);
    }
    uint32_t Pixel(int x, int y) const { return Pixels()[size_t(y) * kWidth + x]; }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

// A managed vertex buffer holding the given vertices.
template <typename Vertex>
IDirect3DVertexBuffer9* MakeBuffer(IDirect3DDevice9* device, const std::vector<Vertex>& vertices, DWORD fvf) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    EXPECT_EQ(D3D_OK, device->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, &buffer, nullptr));
    void* data = nullptr;
    EXPECT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
    std::memcpy(data, vertices.data(), bytes);
    buffer->Unlock();
    return buffer;
}

// Draws the vertices in one call, inside a scene.
template <typename Vertex>
HRESULT Draw(IDirect3DDevice9* device, const std::vector<Vertex>& vertices, DWORD fvf, D3DPRIMITIVETYPE type,
             UINT primitives) {
    IDirect3DVertexBuffer9* buffer = MakeBuffer(device, vertices, fvf);
    device->SetFVF(fvf);
    device->SetVertexShader(nullptr);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    device->BeginScene();
    const HRESULT result = device->DrawPrimitive(type, 0, primitives);
    device->EndScene();
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    return result;
}

// A texture of the given texels (0xAARRGGBB, rows from the top).
inline IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, int width, int height,
                                      const std::vector<uint32_t>& texels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3D_OK, device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                            nullptr));
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, &texels[size_t(y) * width],
                    size_t(width) * 4);
    }
    texture->UnlockRect(0);
    return texture;
}

}  // namespace graphics_test
