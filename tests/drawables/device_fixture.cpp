/*
 * Sets up a Direct3D 9 device that tests can draw on, and reads single pixels back from it. If
 * creation fails the device pointer stays null, so a test has to check Get before drawing. After
 * drawing, ReadBack copies the back buffer and Pixel answers from that copy, so later drawing
 * stays invisible until ReadBack runs again.
 */
#include "drawables/device_fixture.h"

#include "platform/graphics_platform.h"

RealDevice::RealDevice() {
    m_D3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_D3D) {
        return;
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 1024;
    parameters.BackBufferHeight = 768;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.hDeviceWindow = reinterpret_cast<HWND>(1);
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    // Lets the back buffer be locked, so its pixels can be read by the CPU.
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (m_D3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                            D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters,
                            &m_Device) != D3D_OK) {
        m_Device = nullptr;
        return;
    }
    // The states all drawing relies on.
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // Source alpha weights the new colour and its complement the old one: alpha 0.25 gives a
    // quarter new and three quarters old.
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Texture and vertex colour are multiplied, so a white texel shows the vertex colour
    // unchanged.
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    m_Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    m_Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

RealDevice::~RealDevice() {
    if (m_Device) {
        m_Device->Release();
    }
    if (m_D3D) {
        m_D3D->Release();
    }
}

void RealDevice::ReadBack() {
    m_Pixels = platform::ReadBackBuffer(m_Device, &m_Width, &m_Height);
}

// Rows lie one after another: at width 1024, (10, 2) is index 2 * 1024 + 10 = 2058. Points outside
// the picture, or a call before ReadBack, give 0, which looks the same as a transparent black
// pixel.
uint32_t RealDevice::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height ||
        m_Pixels.size() < static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height)) {
        return 0;
    }
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}
