// D3DX matrix and vector helpers. Matrices use row vectors (v' = v * M), so a
// product A * B applies A first; translations sit in the fourth row.
// These are the functions every d3dx9.h declares out of line: the Windows
// build compiles them against MinGW-w64's header in place of d3dx9_43.dll.
// The matrix's own members and D3DXMatrixIdentity, inline there, are in
// d3dx_matrix.cpp for our header.
#include <cmath>

#include <d3dx9.h>

// Works on a copy, so pOut may be one of the inputs.
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
    if (!pOut || !pM1 || !pM2) {
        return pOut;
    }
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += pM1->m[row][k] * pM2->m[k][col];
            }
            product.m[row][col] = sum;
        }
    }
    *pOut = product;
    return pOut;
}

// Left-handed orthographic projection: x and y scaled onto -1..1, z from the
// near plane (0) to the far plane (1).
D3DXMATRIX* WINAPI D3DXMatrixOrthoLH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
    if (!pOut) {
        return nullptr;
    }
    D3DXMatrixIdentity(pOut);
    pOut->_11 = 2.0f / w;
    pOut->_22 = 2.0f / h;
    pOut->_33 = 1.0f / (zf - zn);
    pOut->_43 = zn / (zn - zf);
    return pOut;
}

// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, FLOAT Yaw, FLOAT Pitch, FLOAT Roll) {
    if (!pOut) {
        return nullptr;
    }
    const float cr = std::cos(Roll), sr = std::sin(Roll);
    const float cp = std::cos(Pitch), sp = std::sin(Pitch);
    const float cy = std::cos(Yaw), sy = std::sin(Yaw);
    const D3DXMATRIX roll(cr, sr, 0, 0, -sr, cr, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const D3DXMATRIX pitch(1, 0, 0, 0, 0, cp, sp, 0, 0, -sp, cp, 0, 0, 0, 0, 1);
    const D3DXMATRIX yaw(cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1);
    *pOut = roll * pitch * yaw;
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz) {
    if (!pOut) {
        return nullptr;
    }
    *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
    if (!pOut) {
        return nullptr;
    }
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return pOut;
}

// A vector without length (zero, or not a number) normalises to the zero
// vector instead of dividing by zero.
D3DXVECTOR2* WINAPI D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV) {
    if (!pOut || !pV) {
        return pOut;
    }
    const double length = std::sqrt(double(pV->x) * pV->x + double(pV->y) * pV->y);
    if (!(length > 0.0) || !std::isfinite(length)) {
        *pOut = D3DXVECTOR2(0.0f, 0.0f);
        return pOut;
    }
    *pOut = D3DXVECTOR2(float(pV->x / length), float(pV->y / length));
    return pOut;
}
