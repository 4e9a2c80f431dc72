// A device for call-level tests: it writes down every call it receives,
// keeps vertex buffers and textures in memory, copies the vertices of every
// draw call, and can be told to fail chosen calls. It draws no pixels.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d9.h"

class FakeDevice : public IDirect3DDevice9 {
public:
    struct DrawCall {
        D3DPRIMITIVETYPE type;
        UINT startVertex;
        UINT primitiveCount;
        UINT stride;
        std::vector<uint8_t> vertices;  // the stream's bytes from startVertex on

        template <typename Vertex>
        const Vertex* As() const {
            return reinterpret_cast<const Vertex*>(vertices.data());
        }
        size_t VertexCount() const { return stride ? vertices.size() / stride : 0; }
    };

    FakeDevice() = default;
    ~FakeDevice() override = default;

    // Calls in order, each as its name and arguments, e.g. "DrawPrimitive 4 0 6".
    std::vector<std::string> calls;
    std::vector<DrawCall> draws;
    // Methods named here (e.g. "CreateVertexBuffer", "Lock") return this result.
    std::map<std::string, HRESULT> failures;
    int liveResources = 0;                    // vertex buffers and textures not yet released
    D3DPRESENT_PARAMETERS resetParameters{};  // those of the last Reset
    int releases = 0;                         // calls of the device's own Release

    void Clear() {
        calls.clear();
        draws.clear();
    }
    // Whether a recorded call begins with this text.
    bool Called(const std::string& prefix) const;

    ULONG AddRef() override { return 1; }
    ULONG Release() override {
        ++releases;
        return 1;
    }
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override;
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

    // Called by the fake resources.
    void Record(const std::string& call) { calls.push_back(call); }
    bool Fails(const std::string& method, HRESULT* result) const;

private:
    IDirect3DVertexBuffer9* m_Stream = nullptr;
    UINT m_StreamOffset = 0;
    UINT m_StreamStride = 0;
};

// The bytes of a vertex buffer (locked read-only and copied).
std::vector<uint8_t> ReadVertexBuffer(IDirect3DVertexBuffer9* buffer);
