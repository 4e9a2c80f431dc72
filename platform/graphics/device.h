// The software Direct3D 9 device: device state, resources, draw calls into
// the rasteriser, presentation and device loss.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9.h"
#include "platform/graphics/device_link.h"
#include "platform/graphics/draw_queue.h"
#include "platform/graphics/rasterizer.h"
#include "platform/graphics/vertex_processing.h"
#include "platform/graphics_platform.h"

namespace platform::graphics {

// Limits the device reports in its caps and holds its callers to.
inline constexpr DWORD kMaxPrimitives = 0xFFFFF;
// GetDeviceCaps reports this as MaxStreamStride, so changing it also changes what callers are
// told.
inline constexpr DWORD kMaxStride = 255;

class Texture;
class VertexBuffer;

// CreateDevice builds this with new and the destructor is private, so code outside the class ends
// its life through the reference count. Drawing waits in m_Queue, so the pixels in the buffers can
// lag behind the draw calls already made until a flush.
class Device final : public IDirect3DDevice9 {
public:
    // Checks the parameters and fills in what they leave to the device
    // (zero sizes, D3DFMT_UNKNOWN). D3DERR_INVALIDCALL for what it cannot do.
    static HRESULT ResolvePresentParameters(const D3DPRESENT_PARAMETERS* requested, D3DPRESENT_PARAMETERS* resolved);

    // Expects parameters that ResolvePresentParameters has already checked and completed, as
    // CreateDevice does, because a constructor has no HRESULT to refuse them with.
    Device(IDirect3D9* direct3d, HWND focusWindow, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters);

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;

    // The extras of graphics_platform.h.
    void SetLost(bool lost);
    std::vector<uint32_t> ReadBack(int* width, int* height);
    void StartRecord();
    DrawRecord Record();
    void StopRecord();

private:
    static constexpr int kRenderStateCount = 256;
    static constexpr int kStageCount = 8;
    static constexpr int kStageStateCount = 33;
    static constexpr int kSamplerCount = 16;
    static constexpr int kSamplerStateCount = 14;

    ~Device() override;

    void ApplyParameters(const D3DPRESENT_PARAMETERS& parameters);
    void SetDefaultStates();
    void UnbindResources();
    bool LostNow();
    HWND PresentWindow(HWND override) const;
    RasterState BuildRasterState() const;
    Frame CurrentFrame() const;
    // The result carries raw pixel pointers, and the queue keeps a copy of it between calls.
    // Pending draws must therefore be flushed or discarded before the memory behind those pointers
    // is resized or freed.
    RenderTarget CurrentTarget();

    // Shared ownership keeps the lock valid for a resource that outlives the device. The device
    // and queue pointers inside are raw, so they have to be nulled before this object goes.
    std::shared_ptr<DeviceLink> m_Link;
    // Starts at one, which is the reference CreateDevice hands to its caller.
    std::atomic<ULONG> m_References{1};
    IDirect3D9* m_Direct3D;
    HWND m_FocusWindow;
    D3DPRESENT_PARAMETERS m_Parameters{};

    int m_Width = 0;
    int m_Height = 0;
    uint32_t m_AlphaMask = 0;
    std::vector<uint32_t> m_BackBuffer;
    std::vector<uint32_t> m_DepthBuffer;

    // Holds indices 0 to 255. The operator[] of std::array makes no range check, so a state number
    // from a caller must be tested before it is used here.
    std::array<DWORD, kRenderStateCount> m_RenderStates{};
    // With 33 slots the Direct3D type value can index directly, up to D3DTSS_CONSTANT, which is
    // 32. Those values begin at 1, so slot 0 belongs to no type.
    std::array<std::array<DWORD, kStageStateCount>, kStageCount> m_StageStates{};
    // The highest sampler state type is D3DSAMP_DMAPOFFSET, 13, so 14 slots are enough for direct
    // indexing.
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplerCount> m_SamplerStates{};
    // There are eight texture slots against sixteen samplers, so samplers 8 to 15 have states but
    // no texture here.
    std::array<Texture*, kStageCount> m_Textures{};
    // A single binding suffices because the caps report MaxStreams as 1.
    VertexBuffer* m_Stream = nullptr;
    UINT m_StreamOffset = 0;
    UINT m_StreamStride = 0;
    DWORD m_Fvf = 0;
    D3DMATRIX m_World{};
    D3DMATRIX m_View{};
    D3DMATRIX m_Projection{};
    D3DVIEWPORT9 m_Viewport{};
    bool m_InScene = false;

    bool m_LostForced = false;
    bool m_NeedsReset = false;

    bool m_Recording = false;
    DrawRecord m_Record;
    std::vector<ClipVertex> m_Vertices;
    // The scene's drawing until its pixels are needed.
    DrawQueue m_Queue;
};

}  // namespace platform::graphics
