// The Direct3D 9 object: one software adapter, its display modes and
// capabilities, and device creation.
#pragma once

#include <atomic>

#include "platform/d3d9.h"

namespace platform::graphics {

// Apart from its reference count the object holds no state: the mode list and capabilities live in
// the source file and are common to all instances. Instances are therefore interchangeable.
class Direct3D final : public IDirect3D9 {
public:
    Direct3D() = default;

    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
    HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                            BOOL bWindowed) override;
    HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    // Private, so the object cannot live on the stack or be deleted from outside; Release destroys
    // it when the count reaches zero. It must be created with new for that delete to be valid.
    ~Direct3D() override = default;

    // Begins at one for the creator, who must not add a reference of its own.
    std::atomic<ULONG> m_References{1};
};

// The name the adapter identifier gives this renderer.
extern const char kAdapterDescription[];

}  // namespace platform::graphics
