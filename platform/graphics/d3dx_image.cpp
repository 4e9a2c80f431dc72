// D3DX textures from PNG and JPEG pictures, in files or in memory, sized and
// filtered as D3DX documents it: D3DX_DEFAULT (or 0) for a side rounds the
// picture's size up to a power of two and filters the picture into it,
// D3DX_DEFAULT_NONPOW2 keeps the picture's size, and D3DX_DEFAULT (or 0)
// mip levels make the full chain down to 1 x 1.
//
// Only the public IDirect3DDevice9 and IDirect3DTexture9 interface is used
// (CreateTexture, LockRect, UnlockRect), so the same loader serves our
// software device and, in the Windows build, the real Direct3D 9: there these
// functions stand in for d3dx9_43.dll, which stock Windows does not have,
// with the linkage MinGW-w64's d3dx9.h declares.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <d3dx9.h>

#include "platform/codec/image_codec.h"
#include "platform/graphics/picture_prefetch.h"
#include "platform/graphics/texture_levels.h"

using platform::codec::DecodedImage;
using platform::codec::DecodeImage;
using platform::codec::ReadWholeFile;
using platform::graphics::ChosenLevels;
using platform::graphics::ChosenSize;
using platform::graphics::MakeLevels;
using platform::graphics::Picture;
using platform::graphics::PicturePrefetch;
using platform::graphics::PreparedPicture;
using platform::graphics::ScratchImage;
using platform::graphics::TextureRequest;

namespace {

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

HRESULT WriteLevel(IDirect3DTexture9* texture, UINT level, const uint32_t* texels, UINT width, UINT height) {
    D3DLOCKED_RECT locked{};
    const HRESULT result = texture->LockRect(level, &locked, nullptr, 0);
    if (result != D3D_OK) {
        return result;
    }
    for (UINT y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, texels + size_t(y) * width,
                    size_t(width) * sizeof(uint32_t));
    }
    return texture->UnlockRect(level);
}

HRESULT Finished(IDirect3DTexture9* created, HRESULT result, LPDIRECT3DTEXTURE9* texture) {
    if (result != D3D_OK) {
        created->Release();
        return result;
    }
    *texture = created;
    return D3D_OK;
}

// Makes the texture from the decoded picture in *image, whose buffer the
// levels may take.
HRESULT CreateTextureFromImage(LPDIRECT3DDEVICE9 device, DecodedImage* image, const TextureRequest& request,
                               LPDIRECT3DTEXTURE9* texture) {
    const UINT width = ChosenSize(request.width, image->width);
    const UINT height = ChosenSize(request.height, image->height);
    const UINT levels = ChosenLevels(request.mipLevels, width, height);
    IDirect3DTexture9* created = nullptr;
    HRESULT result = device->CreateTexture(width, height, levels, request.usage, ChosenFormat(request.format, *image),
                                           request.pool, &created, nullptr);
    if (result != D3D_OK) {
        return result;
    }
    // Fill the levels the device made, which may be fewer than asked for.
    const UINT made = std::min(levels, UINT(created->GetLevelCount()));
    MakeLevels(image, request, made, [&](UINT level, const Picture& texels) {
        result = WriteLevel(created, level, texels.texels.data(), texels.width, texels.height);
        return result == D3D_OK;
    });
    return Finished(created, result, texture);
}

// Makes the texture from the levels a worker made.
HRESULT CreateTextureFromPrepared(LPDIRECT3DDEVICE9 device, const PreparedPicture& picture,
                                  const TextureRequest& request, LPDIRECT3DTEXTURE9* texture) {
    IDirect3DTexture9* created = nullptr;
    HRESULT result =
        device->CreateTexture(picture.width, picture.height, picture.levels, request.usage,
                              ChosenFormat(request.format, picture.header), request.pool, &created, nullptr);
    if (result != D3D_OK) {
        return result;
    }
    const UINT made = std::min(picture.levels, UINT(created->GetLevelCount()));
    size_t offset = 0;
    for (UINT i = 0; i < made && result == D3D_OK; ++i) {
        const UINT width = std::max(1u, picture.width >> i);
        const UINT height = std::max(1u, picture.height >> i);
        result = WriteLevel(created, i, picture.texels.data() + offset, width, height);
        offset += size_t(width) * height;
    }
    return Finished(created, result, texture);
}

// A file's texture from what a worker made of it, when one did (true).
bool TextureFromPrepared(LPDIRECT3DDEVICE9 device, const char* name, const std::vector<uint8_t>& bytes,
                         const TextureRequest& request, D3DXIMAGE_INFO* info, LPDIRECT3DTEXTURE9* texture,
                         HRESULT* result) {
    PicturePrefetch& prefetch = PicturePrefetch::Shared();
    PreparedPicture picture;
    if (!prefetch.Take(name, bytes, request, &picture)) {
        return false;
    }
    *result = picture.decoded;
    if (picture.decoded == D3D_OK) {
        FillInfo(picture.header, info);
        *result = CreateTextureFromPrepared(device, picture, request, texture);
    }
    prefetch.Recycle(std::move(picture.texels));
    return true;
}

HRESULT TextureFromData(LPDIRECT3DDEVICE9 device, const uint8_t* data, size_t size, const TextureRequest& request,
                        D3DXIMAGE_INFO* info, LPDIRECT3DTEXTURE9* texture) {
    DecodedImage& image = ScratchImage();
    const HRESULT decoded = DecodeImage(data, size, false, &image);
    if (decoded != D3D_OK) {
        return decoded;
    }
    FillInfo(image, info);
    return CreateTextureFromImage(device, &image, request, texture);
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

HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo) {
    if (!pSrcData || !pSrcInfo) {
        return D3DERR_INVALIDCALL;
    }
    DecodedImage image;
    const HRESULT decoded = DecodeImage(static_cast<const uint8_t*>(pSrcData), SrcDataSize, true, &image);
    if (decoded != D3D_OK) {
        return decoded;
    }
    FillInfo(image, pSrcInfo);
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                            UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                            DWORD /*MipFilter*/, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* /*pPalette*/, LPDIRECT3DTEXTURE9* ppTexture) {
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
    const TextureRequest request{Width, Height, MipLevels, Usage, Format, Pool, Filter, ColorKey};
    HRESULT prepared = D3D_OK;
    if (TextureFromPrepared(pDevice, pSrcFile, bytes, request, pSrcInfo, ppTexture, &prepared)) {
        return prepared;
    }
    return TextureFromData(pDevice, bytes.data(), bytes.size(), request, pSrcInfo, ppTexture);
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                                 LPDIRECT3DTEXTURE9* ppTexture) {
    if (ppTexture) {
        *ppTexture = nullptr;
    }
    if (!pDevice || !pSrcData || !ppTexture) {
        return D3DERR_INVALIDCALL;
    }
    return TextureFromData(pDevice, static_cast<const uint8_t*>(pSrcData), SrcDataSize, TextureRequest{}, nullptr,
                           ppTexture);
}
