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
    const D3DXVECTOR2 normal = LineNormal(m_Start, m_End);
    const D3DXVECTOR2 direction = NormalizeOrZero(m_End - m_Start);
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
    const D3DXVECTOR2 halfWidth = normal * (m_Width * 0.5f);
    const D3DCOLOR color = m_EndColor;

    // The head's length in pixels and its half base width in half line widths.
    int headLength = 0;
    int headWidth = 0;
    LineVertex* head = vertices;
    if (length > static_cast<float>(m_HeadLength)) {
        m_PrimitiveCount = kShaftAndHeadTriangles;
        headLength = m_HeadLength;
        headWidth = m_HeadWidth;
        const D3DXVECTOR2 base = m_End - direction * static_cast<float>(headLength);
        vertices[0] = MakeLineVertex(base + halfWidth, color);
        vertices[1] = MakeLineVertex(m_Start + halfWidth, color);
        vertices[2] = MakeLineVertex(m_Start - halfWidth, color);
        vertices[3] = MakeLineVertex(m_Start - halfWidth, color);
        vertices[4] = MakeLineVertex(base - halfWidth, color);
        vertices[5] = MakeLineVertex(base + halfWidth, color);
        head = vertices + kHeadVertices;
    } else {
        // Shorter than its head: the head alone, shrunk in proportion.
        // (length > 0 here implies m_HeadLength > 0.)
        if (!(length > 0.0f)) {
            length = 0.0f;
        }
        m_PrimitiveCount = kHeadTriangles;
        headLength = static_cast<int>(length);
        headWidth =
            length > 0.0f ? static_cast<int>(m_HeadWidth * static_cast<double>(length) / m_HeadLength + 0.5) : 0;
    }

    const D3DXVECTOR2 alongHead = direction * static_cast<float>(headLength);
    const D3DXVECTOR2 acrossHead = halfWidth * static_cast<float>(headWidth);
    const D3DXVECTOR2 middle = m_End - alongHead;  // centre of the head's base
    head[0] = MakeLineVertex(m_End, color);
    head[1] = MakeLineVertex(middle + acrossHead, color);
    head[2] = MakeLineVertex(middle, color);
    head[3] = MakeLineVertex(m_End, color);
    head[4] = MakeLineVertex(middle, color);
    head[5] = MakeLineVertex(middle - acrossHead, color);
    m_pVertexBuffer->Unlock();

    // End points that coincide: no direction, nothing to draw.
    if (IsZero(normal)) {
        m_PrimitiveCount = 0;
    }
    return S_OK;
}

HRESULT cArrow::Render() {
    // Unlike a plain line, the arrow leaves lighting alone.
    return RenderVertices(D3DPT_TRIANGLELIST, false);
}
