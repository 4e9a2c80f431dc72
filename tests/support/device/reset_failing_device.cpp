/*
 * Forwards device calls to the attached device, stepping in only at Reset, Present and the
 * reference count. Reset uses up the scripted failures first and then passes through; both it and
 * Present add a timestamped entry to one list, so their order can be compared. Attach has to come
 * before any forwarded call, because the pointer is used unchecked.
 */
#include "tests/support/device/reset_failing_device.h"

#include <windows.h>

// Stores raw counter ticks; a difference becomes time only when divided by
// QueryPerformanceFrequency. At 10,000,000 ticks a second, 500,000 ticks are 50 ms.
void ResetFailingDevice::Note(CallKind kind) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    calls.push_back(Call{kind, now.QuadPart});
}

// The count belongs to the device behind; the front keeps none of its own.
ULONG ResetFailingDevice::AddRef() {
    return m_Device->AddRef();
}

// The front itself belongs to the test; the last release ends the device.
ULONG ResetFailingDevice::Release() {
    const ULONG left = m_Device->Release();
    if (left == 0) {
        // Clearing the pointer makes Real return null instead of a destroyed device. No forwarded
        // call may follow until another Attach.
        m_Device = nullptr;
    }
    return left;
}

// Answers with the device's own state, which a scripted Reset failure does not change.
HRESULT ResetFailingDevice::TestCooperativeLevel() {
    return m_Device->TestCooperativeLevel();
}

HRESULT ResetFailingDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
    // With failures at 2, the first two calls return the scripted result and leave the parameters
    // untouched; the third reaches the device.
    if (failures > 0) {
        --failures;
        Note(CallKind::FailedReset);
        return failure;
    }
    // Noted before forwarding, so the time excludes the reset itself, and the entry shows that the
    // call was passed on, not that it succeeded.
    Note(CallKind::Reset);
    return m_Device->Reset(parameters);
}

HRESULT ResetFailingDevice::Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) {
    // Taken before the device presents, so time spent inside Present falls after this entry.
    Note(CallKind::Present);
    return m_Device->Present(source, dest, window, dirty);
}

HRESULT ResetFailingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                          D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) {
    return m_Device->CreateTexture(width, height, levels, usage, format, pool, texture, shared);
}

// The caller gets the device's own buffer, not a wrapped one, which is why SetStreamSource can
// pass it back unchanged.
HRESULT ResetFailingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
    return m_Device->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared);
}

HRESULT ResetFailingDevice::BeginScene() {
    return m_Device->BeginScene();
}

HRESULT ResetFailingDevice::EndScene() {
    return m_Device->EndScene();
}

HRESULT ResetFailingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                  DWORD stencil) {
    return m_Device->Clear(count, rects, flags, color, z, stencil);
}

HRESULT ResetFailingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    return m_Device->SetTransform(state, matrix);
}

HRESULT ResetFailingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    return m_Device->GetTransform(state, matrix);
}

HRESULT ResetFailingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    return m_Device->SetViewport(viewport);
}

HRESULT ResetFailingDevice::GetViewport(D3DVIEWPORT9* viewport) {
    return m_Device->GetViewport(viewport);
}

HRESULT ResetFailingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return m_Device->SetRenderState(state, value);
}

HRESULT ResetFailingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    return m_Device->GetRenderState(state, value);
}

HRESULT ResetFailingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    return m_Device->SetTexture(stage, texture);
}

HRESULT ResetFailingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    return m_Device->SetTextureStageState(stage, type, value);
}

HRESULT ResetFailingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    return m_Device->SetSamplerState(sampler, type, value);
}

HRESULT ResetFailingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    return m_Device->DrawPrimitive(type, startVertex, primitiveCount);
}

HRESULT ResetFailingDevice::SetFVF(DWORD fvf) {
    return m_Device->SetFVF(fvf);
}

HRESULT ResetFailingDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    return m_Device->SetVertexShader(shader);
}

HRESULT ResetFailingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    return m_Device->SetStreamSource(stream, buffer, offset, stride);
}
