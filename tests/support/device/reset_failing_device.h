// The real software device behind a front whose first resets fail: every
// call goes through to the device, except that the first `failures` calls of
// Reset return `failure` without reaching it. The front writes down when each
// Reset and each Present came, on the performance counter, so that a test
// can see how a loop paces its retries and whether it drew in between.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9.h"

class ResetFailingDevice final : public IDirect3DDevice9 {
public:
    enum class CallKind {
        FailedReset,
        Reset,
        Present
    };
    struct Call {
        CallKind kind;
        int64_t counter;  // QueryPerformanceCounter when it came
    };

    ResetFailingDevice() = default;
    ~ResetFailingDevice() override = default;
    ResetFailingDevice(const ResetFailingDevice&) = delete;
    ResetFailingDevice& operator=(const ResetFailingDevice&) = delete;

    // Takes over one reference to the device.
    void Attach(IDirect3DDevice9* device) { m_Device = device; }
    // The device behind the front, for the software device's own extras.
    IDirect3DDevice9* Real() const { return m_Device; }

    int failures = 0;
    HRESULT failure = D3DERR_INVALIDCALL;
    std::vector<Call> calls;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;

private:
    void Note(CallKind kind);

    IDirect3DDevice9* m_Device = nullptr;
};
