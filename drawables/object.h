// The drawable base: the device, vertex buffer, frame textures and camera of
// one object, behind the virtual operations through which the program draws
// any drawable. Also the vertex records of sprites, lines and fonts.
#pragma once

#include <cstddef>
#include <vector>

#include "drawables/movement.h"
#include <d3d9.h>
#include <d3dx9.h>

class cTexture;

// A sprite corner: position, normal (left unwritten, lighting is off),
// texture coordinates.
struct SpriteVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kSpriteVertexFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr UINT kSpriteVertexStride = 32;
static_assert(sizeof(SpriteVertex) == kSpriteVertexStride);
static_assert(offsetof(SpriteVertex, nx) == 12 && offsetof(SpriteVertex, u) == 24);

// A line corner: position and colour.
struct LineVertex {
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD kLineVertexFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr UINT kLineVertexStride = 16;
static_assert(sizeof(LineVertex) == kLineVertexStride);
static_assert(offsetof(LineVertex, color) == 12);

// A glyph corner, already in screen pixels: position, rhw, colour, texture
// coordinates.
struct FontVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kFontVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kFontVertexStride = 28;
static_assert(sizeof(FontVertex) == kFontVertexStride);
static_assert(offsetof(FontVertex, color) == 16 && offsetof(FontVertex, u) == 20);

// The pixel-space view of a width x height screen: pixel (x, y, z), origin
// top left and y downwards, becomes (x - width / 2, height / 2 - y, z + 0.2).
// Every drawable's own camera and the scene layer's camera use it.
void BuildScreenView(D3DXMATRIX* view, int width, int height);

class cObject : public cMovement {
public:
    // No device, no frames, no vertex buffer, identity matrices, visible.
    cObject();
    explicit cObject(IDirect3DDevice9* device);
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;

    // Virtual operations in their slot order.
    virtual int GetType();
    // Sets the object's projection and view, then calls Render; returns 0.
    virtual HRESULT Draw();
    // Issues the draw calls with whatever camera is set; draws nothing here.
    virtual HRESULT Render();
    // Size of the first frame's picture times the scale; 0 without frames.
    virtual float GetWidth();
    virtual float GetHeight();
    // Releases the vertex buffer; the frame textures belong to the cache.
    virtual ~cObject();

    // The view that maps pixel (x, y) of a width x height screen, origin top
    // left and y downwards, to centred y-up coordinates.
    void SetViewSize(int width, int height);

    bool m_Visible = true;
    int m_Type = 0;
    HRESULT m_Result = S_OK;
    std::vector<cTexture*> m_Frames;
    D3DPRIMITIVETYPE m_PrimitiveType = D3DPT_TRIANGLESTRIP;
    UINT m_PrimitiveCount = 0;
    IDirect3DDevice9* m_pDevice = nullptr;
    int m_CurrentFrame = 0;
    int m_FrameCount = 0;
    int m_AnimationRate = 0;
    int m_AnimationCounter = 0;
    int m_VertexCount = 0;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    D3DXMATRIX m_matView;
    D3DXMATRIX m_matProjection;
};
