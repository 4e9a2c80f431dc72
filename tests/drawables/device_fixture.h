// The software Direct3D device for rendered tests: 1024 x 768, windowed,
// with the render states the device wrapper sets for all drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9.h"

class RealDevice {
public:
    RealDevice();
    ~RealDevice();
    RealDevice(const RealDevice&) = delete;
    RealDevice& operator=(const RealDevice&) = delete;

    IDirect3DDevice9* Get() const { return m_Device; }
    // The back buffer's pixel at (x, y), 0xAARRGGBB.
    uint32_t Pixel(int x, int y) const;
    // Reads the back buffer once; Pixel answers from the copy.
    void ReadBack();

private:
    IDirect3D9* m_D3D = nullptr;
    IDirect3DDevice9* m_Device = nullptr;
    std::vector<uint32_t> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
};
