#include "drawables/line.h"

#include <cmath>
#include <cstdint>

#include "device/directx.h"
#include "drawables/line_geometry.h"

namespace {

constexpr UINT kSolidLineVertices = 4;
constexpr int kMaxDashes = 100;
constexpr int kDashVertices = 6;
// Lengths from here on cannot be counted in dashes (and would not fit an int).
constexpr float kUncountableLength = 2147483520.0f;

const char* const kCreateVertexBufferText = "FEHLER - cLine::Draw - CreateVertexBuffer \n";
const char* const kSetStreamSourceText = "FEHLER - cLine::Draw - SetStreamSource \n";
const char* const kDrawPrimitiveText = "FEHLER - cLine::Draw - DrawIndexedPrimitive \n";

// The two triangles of the dash from p to q, o being the half-width offset.
void WriteDash(LineVertex* out, D3DXVECTOR2 p, D3DXVECTOR2 q, D3DXVECTOR2 o, D3DCOLOR startColor, D3DCOLOR endColor) {
    out[0] = MakeLineVertex(q - o, endColor);
    out[1] = MakeLineVertex(q + o, endColor);
    out[2] = MakeLineVertex(p + o, startColor);
    out[3] = MakeLineVertex(p + o, startColor);
    out[4] = MakeLineVertex(p - o, startColor);
    out[5] = MakeLineVertex(q - o, endColor);
}

}  // namespace

cLine::cLine(IDirect3DDevice9* device, float width, float x1, float y1, float x2, float y2, D3DCOLOR color)
    : cObject(device), m_Start(x1, y1), m_End(x2, y2), m_Width(width), m_EndColor(color), m_StartColor(color) {
    Update();
}

cLine::cLine(IDirect3DDevice9* device, float length, float width, float x1, float y1, D3DCOLOR color)
    : cObject(device),
      m_Start(x1, y1),
      m_End(x1 + length, y1),
      m_Width(width),
      m_Length(length),
      m_EndColor(color),
      m_StartColor(color) {
    Update();
}

cLine::cLine(IDirect3DDevice9* device, float length, float width, D3DCOLOR color)
    : cObject(device),
      m_Start(0.0f, 0.0f),
      m_End(length, 0.0f),
      m_Width(width),
      m_Length(length),
      m_Direction(NormalizeOrZero(D3DXVECTOR2(length, 0.0f))),
      m_EndColor(color),
      m_StartColor(color) {}

// The vertex buffer is released by cObject's destructor.
cLine::~cLine() = default;

HRESULT cLine::Update() {
    const float dx = m_End.x - m_Start.x;
    const float dy = m_End.y - m_Start.y;
    m_Length = std::sqrt(dx * dx + dy * dy);
    m_Direction = NormalizeOrZero(D3DXVECTOR2(dx, dy));
    CreateVertices();
    return S_OK;
}

LineVertex* cLine::PrepareVertices(UINT vertexCount, bool recreate, HRESULT* result) {
    if (recreate && m_pVertexBuffer) {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    if (!m_pDevice) {
        *result = E_FAIL;
        return nullptr;
    }
    if (!m_pVertexBuffer) {
        m_Result = m_pDevice->CreateVertexBuffer(vertexCount * kLineVertexStride, 0, kLineVertexFVF, D3DPOOL_MANAGED,
                                                 &m_pVertexBuffer, nullptr);
        if (!CheckHR(m_Result, kCreateVertexBufferText) || !m_pVertexBuffer) {
            m_pVertexBuffer = nullptr;
            *result = m_Result;
            return nullptr;
        }
    }
    LineVertex* vertices = nullptr;
    const HRESULT locked = m_pVertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), 0);
    if (locked != D3D_OK || !vertices) {
        *result = locked != D3D_OK ? locked : E_FAIL;
        return nullptr;
    }
    *result = D3D_OK;
    return vertices;
}

HRESULT cLine::CreateVertices() {
    m_VertexCount = kSolidLineVertices;
    // A solid line keeps its buffer for life.
    HRESULT result = D3D_OK;
    LineVertex* vertices = PrepareVertices(kSolidLineVertices, false, &result);
    if (!vertices) {
        return result;
    }
    const D3DXVECTOR2 normal = LineNormal(m_Start, m_End);
    const D3DXVECTOR2 halfWidth = normal * (m_Width * 0.5f);
    vertices[0] = MakeLineVertex(m_End + halfWidth, m_EndColor);
    vertices[1] = MakeLineVertex(m_Start + halfWidth, m_StartColor);
    vertices[2] = MakeLineVertex(m_End - halfWidth, m_EndColor);
    vertices[3] = MakeLineVertex(m_Start - halfWidth, m_StartColor);
    m_pVertexBuffer->Unlock();

    m_PrimitiveType = D3DPT_TRIANGLESTRIP;
    // End points that coincide have no normal: the quad is a point, drawn as nothing.
    m_PrimitiveCount = IsZero(normal) ? 0 : 2;
    return S_OK;
}

HRESULT cLine::Render() {
    return RenderVertices(m_PrimitiveType, true);
}

HRESULT cLine::RenderVertices(D3DPRIMITIVETYPE type, bool lightingOff) {
    // Nothing to draw: no buffer yet, or a line of no length.
    if (!m_pDevice || !m_pVertexBuffer || m_PrimitiveCount == 0) {
        return S_OK;
    }
    m_pDevice->SetFVF(kLineVertexFVF);
    m_pDevice->SetVertexShader(nullptr);
    m_Result = m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetTransform(D3DTS_WORLD, &m_matWorld);

    m_Result = m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, kLineVertexStride);
    if (!CheckHR(m_Result, kSetStreamSourceText)) {
        return m_Result;
    }
    if (lightingOff) {
        m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_Result = m_pDevice->DrawPrimitive(type, 0, m_PrimitiveCount);
    if (!CheckHR(m_Result, kDrawPrimitiveText)) {
        return m_Result;
    }
    return S_OK;
}

void cLine::SetAngle(float angle) {
    m_End.x = static_cast<float>(m_Start.x + m_Length * std::cos(static_cast<double>(angle)));
    m_End.y = static_cast<float>(m_Start.y + m_Length * std::sin(static_cast<double>(angle)));
    Update();
}

void cLine::SetLength(float length) {
    m_End = m_Start + m_Direction * length;
    Update();
    m_Length = length;
}

void cLine::MoveTo(D3DXVECTOR2 p) {
    m_End = m_End + (p - m_Start);
    m_Start = p;
    Update();
}

void cLine::SetDirection(float dx, float dy) {
    m_Direction = D3DXVECTOR2(dx, dy);
    m_End = m_Start + m_Direction * m_Length;
    Update();
    // Assigned a second time on purpose: Update has just stored the unit
    // direction of the new end, and the line keeps the given vector instead,
    // unit length or not. A dashed line steps its dashes along m_Direction.
    m_Direction = D3DXVECTOR2(dx, dy);
}

D3DXVECTOR2 cLine::GetCenter() {
    return m_Start + (m_End - m_Start) * 0.5f;
}

cDashedLine::cDashedLine(IDirect3DDevice9* device, float length, float width, D3DCOLOR color)
    : cLine(device, length, width, color) {}

cDashedLine::~cDashedLine() = default;

HRESULT cDashedLine::CreateVertices() {
    const int dash = m_DashLength;
    // One dash per 2 * dash pixels plus the one pinned to the end; too many
    // dashes, or no usable dash length, fall back to a single dash.
    int count = 1;
    if (dash > 0 && std::fabs(m_Length) < kUncountableLength) {
        count = static_cast<int>(static_cast<int64_t>(m_Length) / (2 * static_cast<int64_t>(dash)) + 1);
        if (count > kMaxDashes || count < 1) {
            count = 1;
        }
    }
    // Without a dash length the single dash is the whole line.
    const D3DXVECTOR2 dashVector = dash > 0 ? m_Direction * static_cast<float>(dash) : m_End - m_Start;
    const D3DXVECTOR2 normal = LineNormal(m_Start, m_End);
    const D3DXVECTOR2 halfWidth = normal * (m_Width * 0.5f);

    m_VertexCount = count * kDashVertices;
    HRESULT result = D3D_OK;
    LineVertex* vertices = PrepareVertices(static_cast<UINT>(m_VertexCount), true, &result);
    if (!vertices) {
        m_PrimitiveCount = 0;
        return result;
    }
    for (int i = 0; i < count - 1; ++i) {
        const D3DXVECTOR2 dashStart = m_Start + dashVector * static_cast<float>(2 * i);
        WriteDash(vertices + i * kDashVertices, dashStart, dashStart + dashVector, halfWidth, m_StartColor, m_EndColor);
    }
    // The last dash always ends exactly at the end point.
    WriteDash(vertices + (count - 1) * kDashVertices, m_End - dashVector, m_End, halfWidth, m_StartColor, m_EndColor);
    m_pVertexBuffer->Unlock();

    m_PrimitiveType = D3DPT_TRIANGLELIST;
    m_PrimitiveCount = IsZero(normal) ? 0 : static_cast<UINT>(2 * count);
    return S_OK;
}
