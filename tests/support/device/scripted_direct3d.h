// A Direct3D object for tests of the device wrapper: it answers like the
// software adapter, but lists the modes and capabilities a test gives it,
// fails the calls a test names, records every call with its arguments, and
// can hand out a recording device instead of a real one, or the real one
// behind a front whose resets fail. Installed for Direct3DCreate9 for the
// life of the object.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/d3d9.h"

class FakeDevice;
class ResetFailingDevice;

class ScriptedDirect3D final : public IDirect3D9 {
public:
    ScriptedDirect3D();
    ~ScriptedDirect3D() override;
    ScriptedDirect3D(const ScriptedDirect3D&) = delete;
    ScriptedDirect3D& operator=(const ScriptedDirect3D&) = delete;

    // What the adapter reports.
    std::vector<D3DDISPLAYMODE> modes;
    DWORD devCaps = 0;
    DWORD deviceType = D3DDEVTYPE_HAL;  // the caps' DeviceType, any number
    // Methods named here (e.g. "CheckDeviceType") return this result.
    std::map<std::string, HRESULT> failures;
    // When set, CreateDevice hands out this device instead of a real one.
    FakeDevice* fakeDevice = nullptr;
    // When set (and fakeDevice is not), CreateDevice makes a real device and
    // hands out this front to it.
    ResetFailingDevice* resetFailingDevice = nullptr;

    // Calls in order, each as its name and arguments.
    std::vector<std::string> calls;
    D3DPRESENT_PARAMETERS createParameters{};
    DWORD createBehavior = 0;
    HWND createFocusWindow = nullptr;
    int references = 1;

    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

private:
    bool Fails(const std::string& method, HRESULT* result) const;

    IDirect3D9* m_Real = nullptr;
};
