// A device that passes every call on to the software device and, while a
// capture runs, writes down each clear and draw call as scene commands: the
// vertices transformed to clip space, the bound texture's texels and the
// blend and sampler states. The benchmark draws its workloads through it, so
// that the OpenGL peer replays exactly the frames our device drew.
#pragma once

#include <map>
#include <string>

#include "bench/scene_file.h"
#include "platform/d3d9.h"

class CaptureDevice final : public IDirect3DDevice9 {
public:
    // Holds a reference to the device it passes calls on to.
    explicit CaptureDevice(IDirect3DDevice9* device);
    ~CaptureDevice() override;
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    // Commands go into a new workload of the file until StopCapture.
    void StartCapture(const std::string& workload, scene::File* file);
    void StopCapture();
    // Calls the capture could not describe (formats or states the peer
    // does not draw); a workload with any is not comparable.
    int Unsupported() const { return m_Unsupported; }

    IDirect3DDevice9* Inner() const { return m_Device; }

    // The device lives as long as the benchmark; references are not counted.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT TestCooperativeLevel() override { return m_Device->TestCooperativeLevel(); }
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override { return m_Device->Reset(parameters); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) override {
        return m_Device->Present(source, dest, window, dirty);
    }
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override {
        return m_Device->CreateTexture(Width, Height, Levels, Usage, Format, Pool, ppTexture, pSharedHandle);
    }
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override {
        return m_Device->CreateVertexBuffer(Length, Usage, FVF, Pool, ppVertexBuffer, pSharedHandle);
    }
    HRESULT BeginScene() override { return m_Device->BeginScene(); }
    HRESULT EndScene() override { return m_Device->EndScene(); }
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override {
        return m_Device->SetTransform(State, pMatrix);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override {
        return m_Device->GetTransform(State, pMatrix);
    }
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override { return m_Device->SetViewport(pViewport); }
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override { return m_Device->GetViewport(pViewport); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override {
        return m_Device->SetRenderState(State, Value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override {
        return m_Device->GetRenderState(State, pValue);
    }
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override { return m_Device->SetVertexShader(pShader); }
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;

private:
    bool Capturing() const { return m_File != nullptr; }
    int TextureIndex(IDirect3DTexture9* texture);
    bool AppendVertices(UINT first, UINT count);
    scene::Command StateCommand();

    IDirect3DDevice9* m_Device;
    scene::File* m_File = nullptr;
    scene::Workload* m_Workload = nullptr;
    std::map<IDirect3DTexture9*, int> m_TextureIndices;  // per file
    int m_Unsupported = 0;

    // What the capture needs to know of the device's state; the wrapper's
    // fixed states are what a new capture device assumes.
    IDirect3DTexture9* m_Texture = nullptr;
    IDirect3DVertexBuffer9* m_Stream = nullptr;
    UINT m_StreamOffset = 0;
    UINT m_StreamStride = 0;
    DWORD m_Fvf = 0;
    bool m_Linear = true;
    bool m_Wrap = true;
    bool m_ProgramStage = true;  // texture x diffuse colour, texture alpha
};
