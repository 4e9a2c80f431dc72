/*
 * Answers Direct3D 9 queries about a single adapter from fixed constants and a replaceable list of
 * display modes, and creates the software device. Direct3DCreate9 is the way in: it hands out
 * either the installed override or a new Direct3D object, whose CreateDevice validates its
 * arguments before building a Device. The mode list and the override are shared by the whole
 * process rather than held per object, so a change shows in objects that already exist. The list
 * is read and replaced under g_modesLock, while the override is a plain atomic pointer.
 */
#include "platform/graphics/direct3d.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/graphics/device.h"
#include "platform/graphics_platform.h"

namespace platform {
namespace {

constexpr UINT kRefreshRate = 60;
constexpr DWORD kMaxTextureSide = 8192;
// Capability bits this device has (values as in Direct3D 9).
constexpr DWORD kPrimitiveCullNone = 0x00000010;
constexpr DWORD kPrimitiveCullCW = 0x00000020;
constexpr DWORD kPrimitiveCullCCW = 0x00000040;
constexpr DWORD kZCompareAll = 0xFF;
// The four bits make 0x33: zero, one, source alpha and inverse source alpha. The same set is
// reported for source and destination blending.
constexpr DWORD kBlendZeroOneAlphas = 0x00000001 | 0x00000002 | 0x00000010 | 0x00000020;
constexpr DWORD kTextureCapsAlpha = 0x00000004;
constexpr DWORD kFilterPointLinear = 0x00000100 | 0x00000200 | 0x01000000 | 0x02000000;
constexpr DWORD kAddressWrapMirrorClamp = 0x00000001 | 0x00000002 | 0x00000004;
// The low 16 bits of FVFCaps hold the number of texture coordinate sets, so the plain count can be
// stored there.
constexpr DWORD kFvfTexCoordCount = 8;

// Guards the list behind Modes(). It is not recursive, so a function holding it must not call
// another that takes it.
std::mutex g_modesLock;
std::atomic<IDirect3D9*> g_override{nullptr};

std::vector<D3DDISPLAYMODE> DefaultModes() {
    const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    std::vector<D3DDISPLAYMODE> modes;
    for (const auto& size : sizes) {
        modes.push_back(D3DDISPLAYMODE{size[0], size[1], kRefreshRate, D3DFMT_X8R8G8B8});
    }
    return modes;
}

// Returns a reference to the shared list, so the caller must hold g_modesLock for as long as it
// uses the result. The list is built on the first call, which avoids depending on the
// initialisation order of globals.
std::vector<D3DDISPLAYMODE>& Modes() {
    static std::vector<D3DDISPLAYMODE> modes = DefaultModes();
    return modes;
}

bool ValidDeviceType(D3DDEVTYPE type) {
    return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF || type == D3DDEVTYPE_SW;
}

}  // namespace

void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes) {
    std::lock_guard<std::mutex> lock(g_modesLock);
    Modes() = modes;
}

void ResetAdapterModes() {
    std::lock_guard<std::mutex> lock(g_modesLock);
    Modes() = DefaultModes();
}

// Stores the pointer without taking a reference, so the object must stay alive while it is
// installed. Passing null brings back the built-in Direct3D object.
void SetDirect3DOverride(IDirect3D9* d3d) {
    g_override = d3d;
}

namespace graphics {

const char kAdapterDescription[] = "Brelk software rasteriser";

ULONG Direct3D::AddRef() {
    return ++m_References;
}

ULONG Direct3D::Release() {
    // The result of the decrement is kept in a local because m_References no longer exists after
    // the delete. It also makes sure that only the thread that reached zero deletes.
    const ULONG left = --m_References;
    if (left == 0) {
        delete this;
    }
    return left;
}

UINT Direct3D::GetAdapterCount() {
    return 1;
}

HRESULT Direct3D::GetAdapterIdentifier(UINT Adapter, DWORD /*Flags*/, D3DADAPTER_IDENTIFIER9* pIdentifier) {
    if (Adapter != D3DADAPTER_DEFAULT || !pIdentifier) {
        return D3DERR_INVALIDCALL;
    }
    *pIdentifier = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(pIdentifier->Driver, sizeof pIdentifier->Driver, "%s", "brelk_platform");
    std::snprintf(pIdentifier->Description, sizeof pIdentifier->Description, "%s", kAdapterDescription);
    std::snprintf(pIdentifier->DeviceName, sizeof pIdentifier->DeviceName, "%s", "\\\\.\\DISPLAY1");
    pIdentifier->DriverVersion.QuadPart = 1;
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
    if (Adapter != D3DADAPTER_DEFAULT || Format != D3DFMT_X8R8G8B8) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_modesLock);
    return UINT(Modes().size());
}

HRESULT Direct3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
    if (Adapter != D3DADAPTER_DEFAULT || !pMode) {
        return D3DERR_INVALIDCALL;
    }
    if (Format != D3DFMT_X8R8G8B8) {
        return D3DERR_NOTAVAILABLE;
    }
    std::lock_guard<std::mutex> lock(g_modesLock);
    // The list may have been replaced since the caller asked for the count, so the index is
    // checked again under the lock.
    if (Mode >= Modes().size()) {
        return D3DERR_INVALIDCALL;
    }
    *pMode = Modes()[Mode];
    return D3D_OK;
}

// The desktop: the largest listed mode.
HRESULT Direct3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    if (Adapter != D3DADAPTER_DEFAULT || !pMode) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::mutex> lock(g_modesLock);
    // This 1024x768 mode is the answer only when the list is empty or no mode in it has an area
    // above zero.
    D3DDISPLAYMODE desktop{1024, 768, kRefreshRate, D3DFMT_X8R8G8B8};
    uint64_t largest = 0;
    for (const D3DDISPLAYMODE& mode : Modes()) {
        // Widening before the multiplication keeps the product of two 32-bit sides from wrapping.
        const uint64_t area = uint64_t(mode.Width) * mode.Height;
        // The strict comparison lets the first of several equally large modes win. With the
        // default list, 1920x1080 (2,073,600 pixels) beats 1280x1024 (1,310,720).
        if (area > largest) {
            largest = area;
            desktop = mode;
        }
    }
    *pMode = desktop;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                  BOOL bWindowed) {
    if (Adapter != D3DADAPTER_DEFAULT || !ValidDeviceType(DevType)) {
        return D3DERR_INVALIDCALL;
    }
    // D3DFMT_UNKNOWN means "use the desktop format", which makes sense only in a window. A
    // full-screen request has to name one of the two 32-bit formats.
    const bool backBufferOk = BackBufferFormat == D3DFMT_X8R8G8B8 || BackBufferFormat == D3DFMT_A8R8G8B8 ||
                              (bWindowed && BackBufferFormat == D3DFMT_UNKNOWN);
    if (AdapterFormat != D3DFMT_X8R8G8B8 || !backBufferOk) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// What this device is: software transformation and rasterisation, so none
// of the hardware capability bits.
HRESULT Direct3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
    if (Adapter != D3DADAPTER_DEFAULT || !ValidDeviceType(DeviceType) || !pCaps) {
        return D3DERR_INVALIDCALL;
    }
    *pCaps = D3DCAPS9{};
    pCaps->DeviceType = DeviceType;
    pCaps->AdapterOrdinal = Adapter;
    pCaps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    pCaps->DevCaps = 0;
    pCaps->PrimitiveMiscCaps = kPrimitiveCullNone | kPrimitiveCullCW | kPrimitiveCullCCW;
    pCaps->ZCmpCaps = kZCompareAll;
    pCaps->SrcBlendCaps = kBlendZeroOneAlphas;
    pCaps->DestBlendCaps = kBlendZeroOneAlphas;
    pCaps->TextureCaps = kTextureCapsAlpha;  // no POW2 bit: any texture size works
    pCaps->TextureFilterCaps = kFilterPointLinear;
    pCaps->TextureAddressCaps = kAddressWrapMirrorClamp;
    pCaps->MaxTextureWidth = kMaxTextureSide;
    pCaps->MaxTextureHeight = kMaxTextureSide;
    pCaps->MaxPrimitiveCount = kMaxPrimitives;
    // Reuses the primitive limit, so the highest vertex index reported is 1,048,575 as well.
    pCaps->MaxVertexIndex = kMaxPrimitives;
    pCaps->MaxStreams = 1;
    pCaps->MaxStreamStride = kMaxStride;
    pCaps->FVFCaps = kFvfTexCoordCount;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) {
    // This check comes first because the next step clears the caller's pointer. From then on each
    // failure return leaves it null.
    if (!ppReturnedDeviceInterface) {
        return D3DERR_INVALIDCALL;
    }
    *ppReturnedDeviceInterface = nullptr;
    if (Adapter != D3DADAPTER_DEFAULT || !ValidDeviceType(DeviceType)) {
        return D3DERR_INVALIDCALL;
    }
    // Vertices are processed in software only; hardware processing is not
    // offered (no D3DDEVCAPS_HWTRANSFORMANDLIGHT).
    const DWORD processing =
        BehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING);
    // The comparison with the software flag alone refuses a request with neither flag, with only
    // the hardware flag, or with both.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    // Completed values go into this local copy, and the device is built from it rather than from
    // the caller's structure.
    D3DPRESENT_PARAMETERS resolved;
    const HRESULT valid = Device::ResolvePresentParameters(pPresentationParameters, &resolved);
    if (valid != D3D_OK) {
        return valid;
    }
    *ppReturnedDeviceInterface = new Device(this, hFocusWindow, BehaviorFlags, resolved);
    return D3D_OK;
}

}  // namespace graphics
}  // namespace platform

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion) {
    if (SDKVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    // The caller will Release what it receives, so the shared override gains a reference here. A
    // new Direct3D needs none, since its count already starts at one.
    if (IDirect3D9* override = platform::g_override.load()) {
        override->AddRef();
        return override;
    }
    return new platform::graphics::Direct3D();
}
