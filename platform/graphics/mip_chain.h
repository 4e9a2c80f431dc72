// The length of a full mip chain, shared by the software device and the D3DX
// texture loader (which also serves the real Direct3D 9 in the Windows build).
#pragma once

namespace platform::graphics {

// The number of levels of a full mip chain down to 1 x 1: one more than the
// number of times the longer side halves before it reaches 1.
constexpr unsigned int FullMipChain(unsigned int width, unsigned int height) {
    unsigned int levels = 1;
    for (unsigned int side = width > height ? width : height; side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

}  // namespace platform::graphics
