// An arrow: a shaft of the line's width and a triangular head with its tip
// at the end point; shorter than its head, it is a shrunken head alone.
#pragma once

#include <cstdint>

#include "drawables/line.h"

class cArrow : public cLine {
public:
    // From (0, 0) to (length, 0), head 20 pixels long and 3 line widths wide;
    // no vertices until Update.
    cArrow(IDirect3DDevice9* device, float length, float width, D3DCOLOR color);

    HRESULT Render() override;
    ~cArrow() override;
    HRESULT CreateVertices() override;

    uint8_t m_HeadWidth = 3;    // base width in multiples of m_Width
    uint8_t m_HeadLength = 20;  // pixels along the line
};
