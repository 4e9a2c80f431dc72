// The device every rendered test draws on, made the way the program makes
// it: a window of the program's class on the headless window layer, then the
// device wrapper cDirectX for that window. The fixed states are therefore the
// wrapper's own, and a state the wrapper drops is missing here too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9.h"
#include "platform/windows.h"

class cDirectX;

class TestDevice {
public:
    TestDevice();
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    IDirect3DDevice9* Get() const;
    cDirectX* DirectX() const { return m_DirectX; }
    HWND Window() const { return m_Window; }

    // Copies the back buffer; Pixel answers from the copy (0 outside it).
    void ReadBack();
    uint32_t Pixel(int x, int y) const;
    const std::vector<uint32_t>& Pixels() const { return m_Pixels; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    HWND m_Window = nullptr;
    cDirectX* m_DirectX = nullptr;
    std::vector<uint32_t> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
};
