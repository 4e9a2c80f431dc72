// What the software graphics device offers beyond the Direct3D 9 interface:
// the presentation target it hands finished pictures to, adapter settings for
// tests, device loss on demand, back-buffer access and a record of draw calls.
// The program proper never includes this; the window layer, tools and tests do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9.h"

namespace platform {

// A finished 1024 x 768 picture, 0xAARRGGBB pixels, row by row from the top.
struct Frame {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchPixels = 0;
};

// Where Present sends its picture. The window layer installs one; without one
// the device is headless and Present only keeps the back buffer for reading.
class IPresentTarget {
public:
    virtual ~IPresentTarget() = default;
    // Shows the frame in the window. Called from whichever thread presents.
    virtual HRESULT PresentFrame(HWND window, const Frame& frame) = 0;
    // True while the window cannot show anything (minimised): the device is
    // lost then. Also true once after a minimise that no call saw, so that a
    // device nobody asked while the window was minimised is still found lost.
    virtual bool IsOccluded(HWND window) = 0;
};

// Installs the target for every device (nullptr: headless).
void SetPresentTarget(IPresentTarget* target);
IPresentTarget* GetPresentTarget();

// The display modes the adapter lists for D3DFMT_X8R8G8B8. By default one
// desktop-sized set that includes 1024 x 768 at 60 Hz; tests may replace it.
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);
void ResetAdapterModes();

// For tests of code that creates its own Direct3D object: while set,
// Direct3DCreate9 hands out this object (with a reference added) instead of
// the software adapter. nullptr restores the software adapter.
void SetDirect3DOverride(IDirect3D9* d3d);

// Marks a device lost (as when its window is minimised) or found again: after
// SetDeviceLost(device, false) it reports D3DERR_DEVICENOTRESET until Reset.
void SetDeviceLost(IDirect3DDevice9* device, bool lost);

// Copies the current back buffer (what the last Present showed, or what is
// being drawn now) as 0xAARRGGBB pixels.
std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device, int* width, int* height);
// Saves the back buffer as a PNG. Returns false with a reason in *error.
bool SaveBackBufferPNG(IDirect3DDevice9* device, const std::string& path, std::string* error);
// Saves any 0xAARRGGBB picture as a PNG.
bool SavePixelsPNG(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error);

// A count of the draw calls a device received, for tests.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    DWORD fvf;
    bool textured;
};
struct DrawRecord {
    std::vector<DrawCall> draws;
    int clears = 0;
    int presents = 0;
    int vertexBuffersCreated = 0;
    int texturesCreated = 0;
};
// Starts recording into a fresh record (recording is off until asked for).
void StartDrawRecord(IDirect3DDevice9* device);
DrawRecord GetDrawRecord(IDirect3DDevice9* device);
void StopDrawRecord(IDirect3DDevice9* device);

}  // namespace platform
