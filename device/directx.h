// The device wrapper: the Direct3D object and the one device everything is
// drawn on, created windowed for a 1024 x 768 back buffer with fixed states.
#pragma once

#include <d3d9.h>

// The picture every pass draws, in pixels: the back buffer's size, the screen
// space of every drawable and the window's client area.
inline constexpr int kPictureWidth = 1024;
inline constexpr int kPictureHeight = 768;

// The presentation parameters of the device for the window: the picture as
// back buffer, flip swap effect, a 24-bit depth buffer, lockable back buffer,
// presented at once. The reset changes only the swap effect.
D3DPRESENT_PARAMETERS PresentationParameters(HWND window, bool windowed);

// Writes one log line naming a failed Direct3D or D3DX result after the
// context text. True only for a result of exactly 0.
bool CheckHR(HRESULT result, const char* context);

// The fixed render, texture-stage and sampler states all drawing relies on,
// set on the device in a fixed order.
void SetFixedStates(IDirect3DDevice9* device);

class cDirectX {
public:
    // Creates the device for g_hWnd and sets its render states; a failed
    // initialisation is logged and posts a quit message with exit code -1.
    cDirectX();
    ~cDirectX();
    cDirectX(const cDirectX&) = delete;
    cDirectX& operator=(const cDirectX&) = delete;

    // Probes the default adapter, logs what it finds and creates the device.
    // 0 on success, -1 without a window, else the failing result.
    HRESULT InitDX(bool windowed);
    // Sets the fixed states (SetFixedStates) and logs that it did.
    void InitStates();

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HWND window = nullptr;
    bool windowed = false;
    // The result the last reset failed with (D3D_OK after a successful one):
    // the same failure again is not logged again.
    HRESULT resetFailure = D3D_OK;
};
