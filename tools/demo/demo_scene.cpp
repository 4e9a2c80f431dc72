/*
 * Draws a fixed picture in pixel coordinates on a Direct3D 9 device: overlapping triangles and a
 * quad, a checkered sprite shown twice, and a thick line. DrawDemoScene switches the depth test
 * off, sets the viewport, clears the target and runs the three drawing steps in turn, stopping at
 * the first failing result. Each step sets its own camera and texture stage, then hands a vertex
 * list to DrawVertices, which uploads and draws it through a temporary buffer. With no depth test,
 * the order of the calls decides what lies on top.
 */
#include "tools/demo/demo_scene.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3dx9.h"

namespace {

constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;
constexpr D3DCOLOR kFieldGreen = 0xFF00A918;
constexpr int kChecker = 64;
constexpr int kSquare = 8;

// The members must follow the order and sizes that kColorFvf declares: three floats of position,
// then the packed colour. DrawVertices passes sizeof of this type as the stride, so an extra
// member without a matching FVF flag would shift what the device reads.
struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};
struct SpriteVertex {
    float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The scene draws flat, without the depth test; everything else is the
// device wrapper's fixed state.
void SetStates(IDirect3DDevice9* device) {
    // The state is not restored, so whatever is drawn on the device after the scene also goes
    // without the depth test until the state is set again.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
}

// Pixel coordinates with y downwards, as the program's drawables use them.
void SetScreenCamera(IDirect3DDevice9* device, const D3DXMATRIX& world) {
    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    // Vectors are rows, so this flips y and the fourth row then moves the origin to the top left
    // corner. Pixel (0, 0) becomes (-512, 384), the upper left of the 1024 x 768 projection, and
    // (1024, 768) becomes (512, -384).
    view._22 = -1.0f;
    view._41 = -kWidth / 2;
    view._42 = kHeight / 2;
    // The z shift of 0.2 keeps a vertex at z = 0 beyond the near plane at 0.1; the vertices at z =
    // 1 end up at 1.2.
    view._43 = 0.2f;
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, kWidth, kHeight, 0.1f, 1000.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_WORLD, &world);
}

// Vertex, fvf, type and primitives must agree: a list needs three vertices for each triangle, a
// strip two more than its triangles. The buffer lives for this one call and is released whether or
// not the lock or the draw succeeds.
template <typename Vertex>
HRESULT DrawVertices(IDirect3DDevice9* device, const std::vector<Vertex>& vertices, DWORD fvf, D3DPRIMITIVETYPE type,
                     UINT primitives) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    HRESULT result = device->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, &buffer, nullptr);
    if (result != D3D_OK) {
        return result;
    }
    void* data = nullptr;
    result = buffer->Lock(0, 0, &data, 0);
    if (result == D3D_OK) {
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        device->SetFVF(fvf);
        // With no vertex shader bound, the fixed pipeline applies the matrices set by
        // SetScreenCamera.
        device->SetVertexShader(nullptr);
        device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        result = device->DrawPrimitive(type, 0, primitives);
        // Unbinds the buffer so that the device keeps no reference to it once it is released
        // below.
        device->SetStreamSource(0, nullptr, 0, 0);
    }
    buffer->Release();
    return result;
}

// A 64 x 64 checker board of opaque white and translucent red squares.
HRESULT MakeChecker(IDirect3DDevice9* device, IDirect3DTexture9** texture) {
    HRESULT result =
        device->CreateTexture(kChecker, kChecker, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture, nullptr);
    if (result != D3D_OK) {
        return result;
    }
    D3DLOCKED_RECT locked{};
    // If the lock fails, the created texture stays in *texture, and releasing it is up to the
    // caller; DrawCheckerSprites does so.
    result = (*texture)->LockRect(0, &locked, nullptr, 0);
    if (result != D3D_OK) {
        return result;
    }
    for (int y = 0; y < kChecker; ++y) {
        // Pitch is the row length in bytes and may be larger than 64 * 4, so each row is addressed
        // from it rather than by counting pixels.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < kChecker; ++x) {
            // Integer division gives the square's column and row, and an even sum is white. Pixel
            // (0, 0) is white, (8, 0) gives 1 + 0 and is red, (8, 8) gives 1 + 1 and is white
            // again.
            row[x] = ((x / kSquare + y / kSquare) % 2 == 0) ? 0xFFFFFFFF : 0xA0D02020;
        }
    }
    return (*texture)->UnlockRect(0);
}

HRESULT DrawTriangles(IDirect3DDevice9* device) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SetScreenCamera(device, identity);
    device->SetTexture(0, nullptr);
    const std::vector<ColorVertex> triangles = {
        {120, 420, 1, 0xC0FF0000}, {420, 120, 1, 0xC000FF00}, {520, 460, 1, 0xC00000FF},  // colour gradient
        {300, 200, 1, 0x80FFFF00}, {620, 260, 1, 0x80FFFF00}, {380, 520, 1, 0x80FFFF00},  // translucent yellow
        {560, 120, 1, 0x60FFFFFF}, {940, 160, 1, 0x60FFFFFF}, {760, 420, 1, 0x60FFFFFF},  // faint white
    };
    HRESULT result = DrawVertices(device, triangles, kColorFvf, D3DPT_TRIANGLELIST, 3);
    if (result != D3D_OK) {
        return result;
    }
    const std::vector<ColorVertex> quad = {
        {640, 700, 1, 0x9000A0FF}, {640, 480, 1, 0x9000A0FF}, {980, 700, 1, 0x90FF00A0}, {980, 480, 1, 0x90FF00A0}};
    return DrawVertices(device, quad, kColorFvf, D3DPT_TRIANGLESTRIP, 2);
}

HRESULT DrawCheckerSprites(IDirect3DDevice9* device) {
    IDirect3DTexture9* texture = nullptr;
    HRESULT result = MakeChecker(device, &texture);
    if (result != D3D_OK) {
        if (texture) {
            texture->Release();
        }
        return result;
    }
    device->SetTexture(0, texture);
    // The quad reaches half a pixel past the outer pixel centres, so that
    // every texel lands on one pixel; the second copy is scaled and turned.
    const float edge = kChecker - 0.5f;
    // In strip order: bottom left, top left, bottom right, top right. The quad runs from -0.5 to
    // 63.5; moved by 60 it spans 59.5 to 123.5, which covers the pixel centres 60 to 123, one for
    // each of the 64 texels.
    const std::vector<SpriteVertex> strip = {{-0.5f, edge, 1, 0, 0, 0, 0, 1},
                                             {-0.5f, -0.5f, 1, 0, 0, 0, 0, 0},
                                             {edge, edge, 1, 0, 0, 0, 1, 1},
                                             {edge, -0.5f, 1, 0, 0, 0, 1, 0}};
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 60, 560, 0);
    SetScreenCamera(device, world);
    result = DrawVertices(device, strip, kSpriteFvf, D3DPT_TRIANGLESTRIP, 2);
    if (result == D3D_OK) {
        D3DXMATRIX centre, rotation, scaling, place;
        D3DXMatrixTranslation(&centre, -kChecker / 2.0f, -kChecker / 2.0f, 0);
        D3DXMatrixRotationYawPitchRoll(&rotation, 0, 0, 0.5f);
        D3DXMatrixScaling(&scaling, 1.8f, 1.8f, 1);
        D3DXMatrixTranslation(&place, 330, 620, 0);
        // The leftmost matrix acts first: the sprite is moved back by 32 in x and y, turned by 0.5
        // radians, enlarged to a side of 115.2 pixels and only then placed at (330, 620). With the
        // placement first, the turn and the scaling would also move the sprite across the screen.
        world = centre * rotation * scaling * place;
        SetScreenCamera(device, world);
        result = DrawVertices(device, strip, kSpriteFvf, D3DPT_TRIANGLESTRIP, 2);
    }
    device->SetTexture(0, nullptr);
    texture->Release();
    return result;
}

// A line 7 pixels thick, built as the program builds its lines.
HRESULT DrawThickLine(IDirect3DDevice9* device) {
    const D3DXVECTOR2 start(80, 80), end(960, 380);
    const float width = 7.0f;
    // The line's direction turned by a right angle: (880, 300) gives (-300, 880). Normalized and
    // multiplied by 3.5 it is about (-1.13, 3.31), and adding and subtracting it at both ends
    // gives the strip its 7 pixels of thickness.
    D3DXVECTOR2 normal(start.y - end.y, end.x - start.x);
    D3DXVec2Normalize(&normal, &normal);
    const D3DXVECTOR2 o = normal * (width * 0.5f);
    const D3DCOLOR color = 0xD0FFFFFF;
    const std::vector<ColorVertex> strip = {{end.x + o.x, end.y + o.y, 1, color},
                                            {start.x + o.x, start.y + o.y, 1, color},
                                            {end.x - o.x, end.y - o.y, 1, color},
                                            {start.x - o.x, start.y - o.y, 1, color}};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SetScreenCamera(device, identity);
    device->SetTexture(0, nullptr);
    return DrawVertices(device, strip, kColorFvf, D3DPT_TRIANGLESTRIP, 2);
}

}  // namespace

HRESULT DrawDemoScene(IDirect3DDevice9* device) {
    if (!device) {
        return D3DERR_INVALIDCALL;
    }
    SetStates(device);
    const D3DVIEWPORT9 viewport{0, 0, DWORD(kWidth), DWORD(kHeight), 0.0f, 1.0f};
    device->SetViewport(&viewport);
    // Colour is the sole target cleared; the depth buffer keeps its contents, which the scene does
    // not test against.
    HRESULT result = device->Clear(0, nullptr, D3DCLEAR_TARGET, kFieldGreen, 0.0f, 0);
    if (result == D3D_OK) {
        result = DrawTriangles(device);
    }
    if (result == D3D_OK) {
        result = DrawCheckerSprites(device);
    }
    if (result == D3D_OK) {
        result = DrawThickLine(device);
    }
    return result;
}
