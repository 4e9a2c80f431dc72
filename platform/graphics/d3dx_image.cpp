// D3DX textures from PNG and JPEG pictures, in files or in memory. Pictures
// keep their own size: the device takes textures of any size.
#include <cstring>
#include <vector>

#include "platform/d3dx9.h"
#include "platform/graphics/image_codec.h"

using platform::graphics::DecodedImage;
using platform::graphics::DecodeImage;
using platform::graphics::ReadWholeFile;

namespace {

UINT ChosenSize(UINT requested, UINT imageSize) {
    return requested == 0 || requested == D3DX_DEFAULT ? imageSize : requested;
}

D3DFORMAT ChosenFormat(D3DFORMAT requested, const DecodedImage& image) {
    if (requested == D3DFMT_A8R8G8B8 || requested == D3DFMT_X8R8G8B8) {
        return requested;
    }
    // D3DFMT_UNKNOWN takes the picture's own format; other formats are not
    // offered by the device, and the nearest one it has is 32-bit ARGB.
    if (requested == D3DFMT_UNKNOWN && !image.hasAlpha) {
        return D3DFMT_X8R8G8B8;
    }
    return D3DFMT_A8R8G8B8;
}

void FillInfo(const DecodedImage& image, D3DXIMAGE_INFO* info) {
    if (!info) {
        return;
    }
    info->Width = image.width;
    info->Height = image.height;
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = image.fileFormat;
}

// Copies the picture into the texture, scaling by nearest texel when a
// different size was asked for; the colour key (when not 0) becomes
// transparent black.
void CopyPixels(const DecodedImage& image, UINT width, UINT height, D3DCOLOR colorKey, const D3DLOCKED_RECT& locked) {
    for (UINT y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
        const UINT sourceY = UINT(uint64_t(y) * image.height / height);
        const uint32_t* source = image.pixels.data() + size_t(sourceY) * image.width;
        for (UINT x = 0; x < width; ++x) {
            const uint32_t pixel = source[uint64_t(x) * image.width / width];
            row[x] = (colorKey != 0 && pixel == colorKey) ? 0u : pixel;
        }
    }
}

HRESULT CreateTextureFromImage(LPDIRECT3DDEVICE9 device, const DecodedImage& image, UINT width, UINT height,
                               DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DCOLOR colorKey,
                               LPDIRECT3DTEXTURE9* texture) {
    const UINT textureWidth = ChosenSize(width, image.width);
    const UINT textureHeight = ChosenSize(height, image.height);
    IDirect3DTexture9* created = nullptr;
    HRESULT result = device->CreateTexture(textureWidth, textureHeight, 1, usage, ChosenFormat(format, image), pool,
                                           &created, nullptr);
    if (result != D3D_OK) {
        return result;
    }
    D3DLOCKED_RECT locked{};
    result = created->LockRect(0, &locked, nullptr, 0);
    if (result != D3D_OK) {
        created->Release();
        return result;
    }
    CopyPixels(image, textureWidth, textureHeight, colorKey, locked);
    created->UnlockRect(0);
    *texture = created;
    return D3D_OK;
}

HRESULT TextureFromData(LPDIRECT3DDEVICE9 device, const uint8_t* data, size_t size, UINT width, UINT height,
                        DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                        LPDIRECT3DTEXTURE9* texture) {
    DecodedImage image;
    const HRESULT decoded = DecodeImage(data, size, false, &image);
    if (decoded != D3D_OK) {
        return decoded;
    }
    FillInfo(image, info);
    return CreateTextureFromImage(device, image, width, height, usage, format, pool, colorKey, texture);
}

}  // namespace

HRESULT WINAPI D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
    if (!pSrcFile || !pSrcInfo) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<uint8_t> bytes;
    const HRESULT read = ReadWholeFile(pSrcFile, &bytes);
    if (read != D3D_OK) {
        return read;
    }
    DecodedImage image;
    const HRESULT decoded = DecodeImage(bytes.data(), bytes.size(), true, &image);
    if (decoded != D3D_OK) {
        return decoded;
    }
    FillInfo(image, pSrcInfo);
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                            UINT /*MipLevels*/, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD /*Filter*/, DWORD /*MipFilter*/, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* /*pPalette*/,
                                            LPDIRECT3DTEXTURE9* ppTexture) {
    if (ppTexture) {
        *ppTexture = nullptr;
    }
    if (!pDevice || !pSrcFile || !ppTexture) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<uint8_t> bytes;
    const HRESULT read = ReadWholeFile(pSrcFile, &bytes);
    if (read != D3D_OK) {
        return read;
    }
    return TextureFromData(pDevice, bytes.data(), bytes.size(), Width, Height, Usage, Format, Pool, ColorKey,
                           pSrcInfo, ppTexture);
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                                 LPDIRECT3DTEXTURE9* ppTexture) {
    if (ppTexture) {
        *ppTexture = nullptr;
    }
    if (!pDevice || !pSrcData || !ppTexture) {
        return D3DERR_INVALIDCALL;
    }
    return TextureFromData(pDevice, static_cast<const uint8_t*>(pSrcData), SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT,
                           0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, nullptr, ppTexture);
}
