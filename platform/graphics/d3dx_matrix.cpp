// The D3DXMATRIX members and D3DXMatrixIdentity of our d3dx9.h, which
// declares them out of line (MinGW-w64's header has them inline).
#include "platform/d3dx9.h"

// Values are given row by row, so f41, f42 and f43 hold the translation.
D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : D3DMATRIX{} {
    _11 = f11, _12 = f12, _13 = f13, _14 = f14;
    _21 = f21, _22 = f22, _23 = f23, _24 = f24;
    _31 = f31, _32 = f32, _33 = f33, _34 = f34;
    _41 = f41, _42 = f42, _43 = f43, _44 = f44;
}

// The result applies this matrix first and rhs second.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& rhs) const {
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, this, &rhs);
    return product;
}

// The product is complete before it is assigned, so m *= m also works.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& rhs) {
    *this = *this * rhs;
    return *this;
}

// Elements are compared exactly, without tolerance: 0.0f equals -0.0f, and one NaN makes a matrix
// unequal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& rhs) const {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (m[row][col] != rhs.m[row][col]) {
                return false;
            }
        }
    }
    return true;
}

// Returns pOut so that calls can be nested.
D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* pOut) {
    if (!pOut) {
        return nullptr;
    }
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}
