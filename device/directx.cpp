/*
 * Brings up Direct3D 9 on the default adapter and keeps the one device with its fixed drawing
 * states. The constructor takes the window from g_hWnd, so that global must be set first; it then
 * runs InitDX and, if a device came out, InitStates. InitDX goes from one probe to the next and
 * returns at the first failure, leaving a trail in g_log that shows how far it got.
 * PresentationParameters and SetFixedStates are free functions that touch no member, so they can
 * also serve a device or window outside the wrapper.
 */
#include "device/directx.h"

#include <ostream>

#include "core/globals.h"
#include "core/log.h"
#include <d3dx9.h>
#include <windows.h>

namespace {

// The name text CheckHR writes for a result; each begins with one space.
const char* ResultName(HRESULT result) {
    switch (result) {
        case D3DERR_INVALIDCALL:
            return " INVALIDCALL";
        case D3DERR_DRIVERINTERNALERROR:
            return " DRIVERINTERNALERROR";
        case D3DERR_DEVICELOST:
            return " DEVICELOST";
        case D3DERR_NOTAVAILABLE:
            return " NOTAVAILABLE";
        case D3DERR_OUTOFVIDEOMEMORY:
            return " OUTOFVIDEOMEMORY";
        case D3DXERR_INVALIDDATA:
            return " INVALID DATA";
        // The plain codes InitDX makes itself, -1 and E_FAIL, end up here too.
        default:
            return " Unbekannter Fehler";
    }
}

// Only reports: no later step of InitDX depends on which of these capabilities are present.
void LogCapabilities(const D3DCAPS9& caps) {
    if (caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION) {
        g_log << "D3DDEVCAPS_HWRASTERIZATION" << std::endl;
    }
    if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        g_log << "D3DDEVCAPS_HWTRANSFORMANDLIGHT" << std::endl;
    }
    if (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) {
        g_log << "D3DDEVCAPS_PUREDEVICE" << std::endl;
    }
    switch (caps.DeviceType) {
        case D3DDEVTYPE_HAL:
            g_log << "D3DDEVTYPE_HAL" << std::endl;
            break;
        case D3DDEVTYPE_REF:
            g_log << "D3DDEVTYPE_REF" << std::endl;
            break;
        case D3DDEVTYPE_SW:
            g_log << "D3DDEVTYPE_SW" << std::endl;
            break;
        default:
            break;
    }
}

}  // namespace

// Compares with D3D_OK instead of using FAILED, so a success code other than 0, such as S_FALSE,
// also counts as a failure. D3DERR_INVALIDCALL is logged without the "*FEHLER: " mark. A null
// context is written as empty text.
bool CheckHR(HRESULT result, const char* context) {
    if (result == D3D_OK) {
        return true;
    }
    const char* text = context ? context : "";
    if (result == D3DERR_INVALIDCALL) {
        g_log << text << ResultName(result) << std::endl;
    } else {
        g_log << "*FEHLER: " << text << ResultName(result) << std::endl;
    }
    return false;
}

cDirectX::cDirectX() {
    window = g_hWnd;
    windowed = true;
    // A step that CheckHR rejected inside InitDX has its own log line already; this adds a second
    // one for the whole initialisation. Without a window the result -1 gives "*FEHLER: --InitDX
    // :-( Unbekannter Fehler".
    if (!CheckHR(InitDX(windowed), "--InitDX :-(")) {
        PostQuitMessage(-1);
    }
    if (device) {
        InitStates();
    }
}

// The device goes first, then the Direct3D object that created it. Either may be null after an
// initialisation that stopped early.
cDirectX::~cDirectX() {
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (d3d) {
        d3d->Release();
        d3d = nullptr;
    }
}

HRESULT cDirectX::InitDX(bool isWindowed) {
    if (!window) {
        g_log << "-Fehler: hWnd == NULL" << std::endl;
        return -1;
    }

    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        g_log << "Fehler InitDX::Direct3DCreate" << std::endl;
        return E_FAIL;
    }
    g_log << "InitDX::Anzahl Adapter: " << static_cast<int32_t>(d3d->GetAdapterCount()) << std::endl;

    D3DADAPTER_IDENTIFIER9 identifier{};
    HRESULT result = d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier);
    if (!CheckHR(result, "InitDX::GetAdapterIdentifier")) {
        return result;
    }
    // The log measures the text with strlen, so a terminator in the last byte keeps that inside
    // the array.
    identifier.Description[sizeof(identifier.Description) - 1] = '\0';
    g_log << "D3D_Init Adapter Driver = " << identifier.Description << std::endl;

    // The first 1024 x 768 mode the adapter lists is the one used. An adapter
    // without such a mode cannot show the picture; that is reported as
    // unavailable instead of creating a device for a mode that does not exist.
    D3DDISPLAYMODE chosen{};
    bool found = false;
    const UINT modeCount = d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < modeCount && !found; ++i) {
        D3DDISPLAYMODE mode{};
        result = d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode);
        if (!CheckHR(result, "InitDX::EnumAdapterModes")) {
            return result;
        }
        if (mode.Width == static_cast<UINT>(kPictureWidth) && mode.Height == static_cast<UINT>(kPictureHeight)) {
            chosen = mode;
            found = true;
        }
    }
    // Written before the check below, so an adapter without the mode leaves "W=0  H=0" in the log.
    g_log << "InitDX::DisplayMode: W=" << static_cast<uint32_t>(chosen.Width)
          << "  H=" << static_cast<uint32_t>(chosen.Height) << std::endl;
    if (!found) {
        return D3DERR_NOTAVAILABLE;
    }

    result = d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, chosen.Format, chosen.Format, FALSE);
    if (!CheckHR(result, "InitDX::CheckDeviceType")) {
        return result;
    }
    g_log << "InitDX::CheckDeviceType() D3DDEVICE_HAL" << std::endl;

    D3DCAPS9 caps{};
    result = d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    if (!CheckHR(result, "InitDX::GetDeviceCaps")) {
        return result;
    }
    g_log << "InitDX::GetDeviceCaps() OK" << std::endl;
    LogCapabilities(caps);

    D3DPRESENT_PARAMETERS parameters = PresentationParameters(window, isWindowed);
    result = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters, &device);
    if (!CheckHR(result, "InitDX::CreateDevice")) {
        // A null device is what the constructor tests before InitStates; d3d stays set and is
        // released by the destructor.
        device = nullptr;
        return result;
    }
    return D3D_OK;
}

D3DPRESENT_PARAMETERS PresentationParameters(HWND window, bool windowed) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = static_cast<UINT>(kPictureWidth);
    parameters.BackBufferHeight = static_cast<UINT>(kPictureHeight);
    // For a windowed device, unknown means the desktop's current format. The mode found by InitDX
    // is therefore not passed on.
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    // Direct3D treats 0 as one back buffer, the only count the copy swap effect permits.
    parameters.BackBufferCount = 0;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.MultiSampleQuality = 0;
    // Copy: the picture is presented into a rectangle of the window when the
    // window has another shape than the picture, which only the copy swap
    // effect allows. A windowed flip was a copy anyway.
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.hDeviceWindow = window;
    parameters.Windowed = windowed ? TRUE : FALSE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    // Lets the CPU lock the back buffer; Direct3D allows this only without multisampling, as set
    // above.
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    parameters.FullScreen_RefreshRateInHz = 0;
    // Present does not wait for the vertical retrace, so the display's refresh does not cap the
    // pass rate.
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

// The device must not be null. A Direct3D 9 Reset puts states back to their defaults, so these
// have to be set again after one.
void SetFixedStates(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Usual transparency: a source alpha of 64 gives 64/255, about a quarter of the new colour and
    // three quarters of what is already there.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Texel times vertex colour, per channel: white vertices show the picture unchanged, and a
    // channel at 128 about halves it.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // Only the top texture level is sampled, even where a texture has smaller ones.
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    // With lighting on, Direct3D would compute colours from lights and materials instead of taking
    // the vertices' own.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

void cDirectX::InitStates() {
    SetFixedStates(device);
    g_log << "InitStates fertig!" << std::endl;
}
