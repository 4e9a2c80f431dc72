// The texels of the levels a D3DX loader makes from a decoded picture: the
// sizes by the D3DX_DEFAULT rules (D3DX_DEFAULT or 0 for a side rounds the
// picture's size up to a power of two, D3DX_DEFAULT_NONPOW2 keeps it), the
// colour key, level 0 filtered into its size and each further level the
// halving of the one above.
#pragma once

#include <functional>

#include <d3dx9.h>

#include "platform/codec/image_codec.h"
#include "platform/graphics/picture_filter.h"

namespace platform::graphics {

// What the caller asked for, after the D3DX_DEFAULT rules.
struct TextureRequest {
    UINT width = D3DX_DEFAULT;
    UINT height = D3DX_DEFAULT;
    UINT mipLevels = D3DX_DEFAULT;
    DWORD usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_MANAGED;
    DWORD filter = D3DX_DEFAULT;
    D3DCOLOR colorKey = 0;

    // The same texels follow from both requests.
    bool SameTexels(const TextureRequest& other) const {
        return width == other.width && height == other.height && mipLevels == other.mipLevels &&
               filter == other.filter && colorKey == other.colorKey;
    }
};

UINT ChosenSize(UINT requested, UINT imageSize);
UINT ChosenLevels(UINT requested, UINT width, UINT height);

// Makes levels 0 to count - 1 from the decoded picture in *image (whose
// buffer the levels may take) and hands each to write, level 0 first; stops
// at the first level write refuses. The levels are made in buffers the
// calling thread keeps from one picture to the next, so that loading a
// picture allocates (and the kernel zero-fills) no fresh memory.
bool MakeLevels(codec::DecodedImage* image, const TextureRequest& request, UINT count,
                const std::function<bool(UINT level, const Picture& texels)>& write);

// The calling thread's decoded picture, kept for the next one.
codec::DecodedImage& ScratchImage();

}  // namespace platform::graphics
