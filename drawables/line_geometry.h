// Small vector helpers shared by lines and arrows.
#pragma once

#include <cmath>

#include "drawables/object.h"
#include <d3dx9.h>

// The unit vector of v; the zero vector (or one too small or too large to
// measure) gives the zero vector, never NaN.
inline D3DXVECTOR2 NormalizeOrZero(D3DXVECTOR2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return D3DXVECTOR2(0.0f, 0.0f);
    }
    D3DXVECTOR2 unit;
    D3DXVec2Normalize(&unit, &v);
    return unit;
}

inline bool IsZero(D3DXVECTOR2 v) {
    return v.x == 0.0f && v.y == 0.0f;
}

// The unit normal of the line from start to end, (y1 - y2, x2 - x1) normalised.
inline D3DXVECTOR2 LineNormal(D3DXVECTOR2 start, D3DXVECTOR2 end) {
    return NormalizeOrZero(D3DXVECTOR2(start.y - end.y, end.x - start.x));
}

// A line vertex at p, z 1.0.
inline LineVertex MakeLineVertex(D3DXVECTOR2 p, D3DCOLOR color) {
    return LineVertex{p.x, p.y, 1.0f, color};
}
