// Thick lines drawn as filled quads between two points, and dashed lines
// drawn as a row of short dashes.
#pragma once

#include "drawables/object.h"

class cLine : public cObject {
public:
    // From (x1, y1) to (x2, y2), ready to draw.
    cLine(IDirect3DDevice9* device, float width, float x1, float y1, float x2, float y2, D3DCOLOR color);
    // Horizontal, from (x1, y1) to (x1 + length, y1), ready to draw.
    cLine(IDirect3DDevice9* device, float length, float width, float x1, float y1, D3DCOLOR color);
    // From (0, 0) to (length, 0) without vertices: the creator places the line
    // and calls Update before the first Draw.
    cLine(IDirect3DDevice9* device, float length, float width, D3DCOLOR color);

    HRESULT Render() override;
    ~cLine() override;
    // (Re)builds the vertex buffer from the end points, width and colours.
    virtual HRESULT CreateVertices();
    // Recomputes m_Length and m_Direction, then CreateVertices.
    virtual HRESULT Update();

    void SetAngle(float angle);
    void SetLength(float length);
    void MoveTo(D3DXVECTOR2 p);
    void SetDirection(float dx, float dy);
    D3DXVECTOR2 GetCenter();

    D3DXVECTOR2 m_Start{0.0f, 0.0f};
    D3DXVECTOR2 m_End{0.0f, 0.0f};
    float m_Width = 0.0f;
    float m_Length = 0.0f;
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};
    D3DCOLOR m_EndColor = 0;
    D3DCOLOR m_StartColor = 0;

protected:
    // The draw calls of lines and arrows: untextured line vertices with the
    // world matrix, no depth test, and lighting switched off if asked.
    HRESULT RenderVertices(D3DPRIMITIVETYPE type, bool lightingOff);
    // Gives the line a managed buffer of vertexCount line vertices and locks
    // it. With `recreate` any old buffer is released first (dashed lines and
    // arrows); otherwise an existing one is reused (solid lines). A failed
    // creation is logged. Null with the failing result in *result.
    LineVertex* PrepareVertices(UINT vertexCount, bool recreate, HRESULT* result);
};

class cDashedLine : public cLine {
public:
    // From (0, 0) to (length, 0) in dashes of 10 pixels; no vertices until Update.
    cDashedLine(IDirect3DDevice9* device, float length, float width, D3DCOLOR color);
    HRESULT CreateVertices() override;
    ~cDashedLine() override;

    int m_DashLength = 10;  // of each dash and each gap, pixels
};
