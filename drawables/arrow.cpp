#include "drawables/arrow.h"

#include "device/directx.h"
#include "drawables/line_geometry.h"

namespace {

constexpr int kArrowVertices = 12;  // six for the shaft, six for the head
constexpr int kHeadVertices = 6;
constexpr UINT kShaftAndHeadTriangles = 4;
constexpr UINT kHeadTriangles = 2;

}  // namespace

cArrow::cArrow(IDirect3DDevice9* device, float length, float width, D3DCOLOR color)
    : cLine(device, length, width, color) {
    m_HeadLength = 20;
    m_HeadWidth = 3;
}

// The vertex buffer is released by cObject's destructor.
cArrow::~cArrow() = default;

HRESULT cArrow::CreateVertices() {
    // Normal and direction from the end points, not from m_Direction.
    const D3DXVECTOR2 n = LineNormal(m_Start, m_End);
    const D3DXVECTOR2 d = NormalizeOrZero(m_End - m_Start);
    float length = m_Length;

    m_PrimitiveType = D3DPT_TRIANGLELIST;
    m_VertexCount = kArrowVertices;
    // An arrow builds a new buffer at every Update.
    HRESULT result = D3D_OK;
    LineVertex* vertices = PrepareVertices(kArrowVertices, true, &result);
    if (!vertices) {
        m_PrimitiveCount = 0;
        return result;
    }
    const D3DXVECTOR2 o = n * (m_Width * 0.5f);
    const D3DCOLOR color = m_EndColor;

    // Head length h in pixels and half base width w in half line widths.
    int h = 0;
    int w = 0;
    LineVertex* head = vertices;
    if (length > static_cast<float>(m_HeadLength)) {
        m_PrimitiveCount = kShaftAndHeadTriangles;
        h = m_HeadLength;
        w = m_HeadWidth;
        const D3DXVECTOR2 base = m_End - d * static_cast<float>(h);
        vertices[0] = MakeLineVertex(base + o, color);
        vertices[1] = MakeLineVertex(m_Start + o, color);
        vertices[2] = MakeLineVertex(m_Start - o, color);
        vertices[3] = MakeLineVertex(m_Start - o, color);
        vertices[4] = MakeLineVertex(base - o, color);
        vertices[5] = MakeLineVertex(base + o, color);
        head = vertices + kHeadVertices;
    } else {
        // Shorter than its head: the head alone, shrunk in proportion.
        // (length > 0 here implies m_HeadLength > 0.)
        if (!(length > 0.0f)) {
            length = 0.0f;
        }
        m_PrimitiveCount = kHeadTriangles;
        h = static_cast<int>(length);
        w = length > 0.0f ? static_cast<int>(m_HeadWidth * static_cast<double>(length) / m_HeadLength + 0.5) : 0;
    }

    const D3DXVECTOR2 a = d * static_cast<float>(h);
    const D3DXVECTOR2 b = o * static_cast<float>(w);
    const D3DXVECTOR2 middle = m_End - a;  // centre of the head's base
    head[0] = MakeLineVertex(m_End, color);
    head[1] = MakeLineVertex(middle + b, color);
    head[2] = MakeLineVertex(middle, color);
    head[3] = MakeLineVertex(m_End, color);
    head[4] = MakeLineVertex(middle, color);
    head[5] = MakeLineVertex(middle - b, color);
    m_pVertexBuffer->Unlock();

    // End points that coincide: no direction, nothing to draw.
    if (IsZero(n)) {
        m_PrimitiveCount = 0;
    }
    return S_OK;
}

HRESULT cArrow::Render() {
    // Unlike a plain line, the arrow leaves lighting alone.
    return RenderVertices(D3DPT_TRIANGLELIST, false);
}
