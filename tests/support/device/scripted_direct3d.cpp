/*
 * Takes the place of the platform's Direct3D object for as long as it lives, recording calls and
 * answering from scripted values or from a real Direct3D object. Its enumeration methods serve a
 * mode list held here, while the identifier, display mode and base capabilities come from the real
 * object. CreateDevice saves its arguments, then hands out the recording device, the reset-failing
 * front or a real device.
 */
#include "tests/support/device/scripted_direct3d.h"

#include "platform/graphics_platform.h"
#include "tests/support/device/fake_device.h"
#include "tests/support/device/reset_failing_device.h"

namespace {

// Taking long long lets the UINT, DWORD, BOOL and enum arguments share one decimal form.
std::string Number(long long value) {
    return std::to_string(value);
}

}  // namespace

ScriptedDirect3D::ScriptedDirect3D() {
    m_Real = Direct3DCreate9(D3D_SDK_VERSION);
    modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}};
    platform::SetDirect3DOverride(this);
}

ScriptedDirect3D::~ScriptedDirect3D() {
    // The override is removed first, so the platform no longer points to this object while it is
    // torn down.
    platform::SetDirect3DOverride(nullptr);
    if (m_Real) {
        m_Real->Release();
    }
}

ULONG ScriptedDirect3D::AddRef() {
    calls.push_back("AddRef");
    // The count is only bookkeeping: reaching zero in Release deletes nothing, so the object's
    // lifetime stays with its creator.
    return static_cast<ULONG>(++references);
}

ULONG ScriptedDirect3D::Release() {
    // With a recording device, the release says how often that device had
    // been released before: the order of the two releases.
    calls.push_back(fakeDevice ? "Release after " + std::to_string(fakeDevice->releases) + " device releases"
                               : "Release");
    return static_cast<ULONG>(--references);
}

bool ScriptedDirect3D::Fails(const std::string& method, HRESULT* result) const {
    const auto found = failures.find(method);
    if (found == failures.end()) {
        return false;
    }
    *result = found->second;
    return true;
}

UINT ScriptedDirect3D::GetAdapterCount() {
    calls.push_back("GetAdapterCount");
    return 1;
}

HRESULT ScriptedDirect3D::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) {
    calls.push_back("GetAdapterIdentifier " + Number(adapter) + " " + Number(flags));
    HRESULT result = D3D_OK;
    if (Fails("GetAdapterIdentifier", &result)) {
        return result;
    }
    return m_Real->GetAdapterIdentifier(adapter, flags, identifier);
}

// The same list serves every adapter and format; the arguments only show up in the record.
UINT ScriptedDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    calls.push_back("GetAdapterModeCount " + Number(adapter) + " " + Number(format));
    return static_cast<UINT>(modes.size());
}

HRESULT ScriptedDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
    calls.push_back("EnumAdapterModes " + Number(adapter) + " " + Number(format) + " " + Number(mode));
    HRESULT result = D3D_OK;
    if (Fails("EnumAdapterModes", &result)) {
        return result;
    }
    // Valid indexes run from 0 to the size less one: with the single default mode, 0 succeeds and
    // 1 is refused.
    if (mode >= modes.size() || !out) {
        return D3DERR_INVALIDCALL;
    }
    *out = modes[mode];
    return D3D_OK;
}

HRESULT ScriptedDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    calls.push_back("GetAdapterDisplayMode " + Number(adapter));
    return m_Real->GetAdapterDisplayMode(adapter, mode);
}

HRESULT ScriptedDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT backBufferFormat, BOOL windowed) {
    calls.push_back("CheckDeviceType " + Number(adapter) + " " + Number(type) + " " + Number(adapterFormat) + " " +
                    Number(backBufferFormat) + " " + Number(windowed));
    HRESULT result = D3D_OK;
    if (Fails("CheckDeviceType", &result)) {
        return result;
    }
    return D3D_OK;
}

HRESULT ScriptedDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    calls.push_back("GetDeviceCaps " + Number(adapter) + " " + Number(type));
    HRESULT result = D3D_OK;
    if (Fails("GetDeviceCaps", &result)) {
        return result;
    }
    result = m_Real->GetDeviceCaps(adapter, type, caps);
    // The scripted values replace two fields of the real capabilities, and only after a successful
    // query, so the rest stays as the real object filled it.
    if (result == D3D_OK) {
        caps->DevCaps = devCaps;
        caps->DeviceType = static_cast<D3DDEVTYPE>(deviceType);
    }
    return result;
}

HRESULT ScriptedDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
                                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    calls.push_back("CreateDevice " + Number(adapter) + " " + Number(type));
    // Saved before the failure check, so a test can inspect the arguments of a refused creation
    // too. The parameters are copied before the real CreateDevice can fill in fields such as the
    // back buffer size.
    createFocusWindow = focusWindow;
    createBehavior = behavior;
    if (parameters) {
        createParameters = *parameters;
    }
    HRESULT result = D3D_OK;
    if (Fails("CreateDevice", &result)) {
        return result;
    }
    // The recording device takes precedence if both devices are set, and it is handed out without
    // a real device being created.
    if (fakeDevice) {
        *device = fakeDevice;
        return D3D_OK;
    }
    if (resetFailingDevice) {
        IDirect3DDevice9* real = nullptr;
        result = m_Real->CreateDevice(adapter, type, focusWindow, behavior, parameters, &real);
        // The front takes over the single reference the real CreateDevice returned, so the
        // caller's Release on the front releases the real device. On failure nothing is attached
        // and the caller's pointer stays untouched.
        if (result == D3D_OK) {
            resetFailingDevice->Attach(real);
            *device = resetFailingDevice;
        }
        return result;
    }
    return m_Real->CreateDevice(adapter, type, focusWindow, behavior, parameters, device);
}
