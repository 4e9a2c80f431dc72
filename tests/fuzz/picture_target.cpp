// A picture in memory through D3DX, as the sprite loader and the fonts use it.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

#include <d3dx9.h>

namespace brelk_fuzz {
namespace {

// The largest picture D3DX accepts from a file: sides and pixels in all.
constexpr UINT kMaxSide = 8192;
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

UINT PowerOfTwoAtLeast(UINT value) {
    UINT power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

// Reads the first and last texel of every row, so a texture smaller than its
// description shows up under AddressSanitizer.
uint32_t SumOfRowEnds(IDirect3DTexture9* texture, const D3DSURFACE_DESC& desc) {
    D3DLOCKED_RECT locked{};
    Require(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK, "LockRect failed");
    Require(locked.Pitch >= static_cast<INT>(desc.Width * 4), "texture pitch shorter than a row");
    uint32_t sum = 0;
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                            static_cast<size_t>(y) * locked.Pitch);
        sum += row[0] + row[desc.Width - 1];
    }
    texture->UnlockRect(0);
    return sum;
}

}  // namespace

int FuzzPicture(const uint8_t* data, size_t size) {
    const UINT length = static_cast<UINT>(size);
    D3DXIMAGE_INFO info{};
    const HRESULT infoResult = D3DXGetImageInfoFromFileInMemory(data, length, &info);
    if (infoResult == D3D_OK) {
        Require(info.Width >= 1 && info.Width <= kMaxSide, "image info width out of range");
        Require(info.Height >= 1 && info.Height <= kMaxSide, "image info height out of range");
        Require(uint64_t(info.Width) * info.Height <= kMaxPixels, "image info of too many pixels");
        Require(info.ImageFileFormat == D3DXIFF_PNG || info.ImageFileFormat == D3DXIFF_JPG,
                "image info names another file format");
    } else {
        Require(infoResult == D3DXERR_INVALIDDATA || infoResult == D3DERR_INVALIDCALL,
                "image info failed with an unexpected result");
    }

    if (!FitsForTexture(data, size)) {
        return 0;
    }
    IDirect3DTexture9* texture = nullptr;
    const HRESULT textureResult = D3DXCreateTextureFromFileInMemory(SharedDevice(), data, length, &texture);
    if (textureResult != D3D_OK) {
        Require(texture == nullptr, "a failed load handed out a texture");
        return 0;
    }
    Require(texture != nullptr, "a successful load handed out no texture");
    Require(infoResult == D3D_OK, "a texture from a picture whose information could not be read");
    D3DSURFACE_DESC desc{};
    Require(texture->GetLevelDesc(0, &desc) == D3D_OK, "GetLevelDesc failed");
    // Default sides are the picture's, rounded up to powers of two.
    Require(desc.Width == PowerOfTwoAtLeast(info.Width) && desc.Height == PowerOfTwoAtLeast(info.Height),
            "texture size does not follow the image info");
    Require(texture->GetLevelCount() >= 1, "texture without levels");
    volatile uint32_t sum = SumOfRowEnds(texture, desc);
    (void)sum;
    texture->Release();
    return 0;
}

}  // namespace brelk_fuzz
