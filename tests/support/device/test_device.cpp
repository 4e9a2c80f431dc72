/*
 * Opens a program window on a scripted headless layer, builds the device wrapper on it and answers
 * pixel queries from a copy of the back buffer. Set-up goes layer, window, wrapper, and the
 * destructor undoes it in reverse. If the layer refuses its script, window and wrapper stay null
 * and Get returns null.
 */
#include "tests/support/device/test_device.h"

#include <string>

#include "core/globals.h"
#include "device/directx.h"
#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"
#include "tests/support/program_window.h"

TestDevice::TestDevice() {
    std::string error;
    // A script that only waits: the window opens on the headless layer and no
    // message arrives unless a test asks for one.
    if (!platform::UseScriptedWindowLayer("wait 1000000\n", &error)) {
        return;
    }
    test_window::RegisterProgramClass(DefWindowProcA);
    m_Window = test_window::OpenProgramWindow();
    // The wrapper's constructor takes no arguments, so the window reaches it through g_hWnd, which
    // gets its old value back afterwards.
    HWND previous = g_hWnd;
    g_hWnd = m_Window;
    m_DirectX = new cDirectX();
    g_hWnd = previous;
}

TestDevice::~TestDevice() {
    delete m_DirectX;
    m_DirectX = nullptr;
    test_window::CloseProgramWindow(m_Window);
    platform::ResetWindowLayer();
}

IDirect3DDevice9* TestDevice::Get() const {
    return m_DirectX ? m_DirectX->device : nullptr;
}

void TestDevice::ReadBack() {
    m_Pixels = platform::ReadBackBuffer(Get(), &m_Width, &m_Height);
}

uint32_t TestDevice::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height ||
        m_Pixels.size() < static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height)) {
        return 0;
    }
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}
