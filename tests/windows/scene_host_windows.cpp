/*
 * Reads the frame back through Direct3D itself: the back buffer is locked read-only, copied into
 * tightly packed rows, then unlocked and released.
 */
#include <cstring>

#include "tests/windows/scene_host.h"

void PrepareWindowLayer() {}

// The device is made with D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, so the back
// buffer locks directly.
bool ReadBackBufferPixels(IDirect3DDevice9* device, std::vector<uint32_t>* pixels, int* width, int* height) {
    IDirect3DSurface9* surface = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface) != D3D_OK || !surface) {
        return false;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    // The lock is tried last, so ok means it is held and must be undone; other formats are refused
    // because the copy assumes four bytes per pixel.
    bool ok = surface->GetDesc(&desc) == D3D_OK && (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) &&
              surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK;
    if (ok) {
        *width = int(desc.Width);
        *height = int(desc.Height);
        pixels->resize(size_t(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Pitch can exceed the row's own bytes (4096 for 1024 pixels), so rows are copied
            // singly.
            std::memcpy(&(*pixels)[size_t(y) * desc.Width],
                        static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, size_t(desc.Width) * 4);
        }
        surface->UnlockRect();
    }
    surface->Release();
    return ok;
}
