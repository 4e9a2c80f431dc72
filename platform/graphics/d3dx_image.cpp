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
#include <cmath>
#include <cstring>
#include <vector>

#include <d3dx9.h>

#include "platform/graphics/image_codec.h"
#include "platform/graphics/mip_chain.h"

using platform::graphics::DecodedImage;
using platform::graphics::DecodeImage;
using platform::graphics::FullMipChain;
using platform::graphics::ReadWholeFile;

namespace {

// The picture's texels at some size, 0xAARRGGBB row by row.
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> texels;

    uint32_t At(UINT x, UINT y) const { return texels[size_t(y) * width + x]; }
};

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
};

UINT NextPowerOfTwo(UINT value) {
    UINT power = 1;
    while (power < value && power <= (~0u >> 1)) {
        power *= 2;
    }
    return power;
}

UINT ChosenSize(UINT requested, UINT imageSize) {
    if (requested == 0 || requested == D3DX_DEFAULT) {
        return NextPowerOfTwo(imageSize);
    }
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) {
        return imageSize;
    }
    return requested;
}

UINT ChosenLevels(UINT requested, UINT width, UINT height) {
    const UINT fullChain = FullMipChain(width, height);
    if (requested == 0 || requested == D3DX_DEFAULT) {
        return fullChain;
    }
    if (requested == D3DX_FROM_FILE) {
        return 1;  // PNG and JPEG files hold one level
    }
    return std::min(requested, fullChain);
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

// The colour key (when not 0) becomes transparent black before any filtering.
Picture KeyedPicture(const DecodedImage& image, D3DCOLOR colorKey) {
    Picture picture{image.width, image.height, image.pixels};
    if (colorKey != 0) {
        std::replace(picture.texels.begin(), picture.texels.end(), uint32_t(colorKey), 0u);
    }
    return picture;
}

uint32_t Channel(uint32_t texel, int shift) {
    return (texel >> shift) & 0xFF;
}

// Weights are fixed point with 16 fraction bits. Power-of-two targets put
// every sample at a multiple of 1 / (2 * target), so up to 32768 texels the
// weights, and with them the rounded results, are exact.
constexpr int kWeightBits = 16;
constexpr uint64_t kWeightOne = uint64_t{1} << kWeightBits;

// Where one target texel samples along one axis: the two neighbouring
// picture texels and the weight of the second.
struct Tap {
    UINT first;
    UINT second;
    uint64_t weight;
};

// Texel centres of the target map onto the picture's: (x + 0.5) * scale - 0.5,
// held inside the picture.
std::vector<Tap> Taps(UINT sourceSize, UINT targetSize) {
    std::vector<Tap> taps(targetSize);
    for (UINT i = 0; i < targetSize; ++i) {
        double s = (i + 0.5) * double(sourceSize) / double(targetSize) - 0.5;
        s = std::clamp(s, 0.0, double(sourceSize - 1));
        const UINT first = UINT(s);
        const uint64_t weight = uint64_t((s - first) * double(kWeightOne) + 0.5);
        taps[i] = {first, std::min(first + 1, sourceSize - 1), weight};
    }
    return taps;
}

// One channel of the four texels around a point weighted by their distance,
// rounded to nearest (halves up).
uint32_t BilinearChannel(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int shift, uint64_t fx, uint64_t fy) {
    const uint64_t top = Channel(a, shift) * (kWeightOne - fx) + Channel(b, shift) * fx;
    const uint64_t bottom = Channel(c, shift) * (kWeightOne - fx) + Channel(d, shift) * fx;
    const uint64_t value = top * (kWeightOne - fy) + bottom * fy;
    constexpr int kBits = 2 * kWeightBits;
    return uint32_t((value + (uint64_t{1} << (kBits - 1))) >> kBits) << shift;
}

// One channel between two texels, rounded to nearest (halves up).
uint32_t LinearChannel(uint32_t a, uint32_t b, int shift, uint64_t f) {
    const uint64_t value = Channel(a, shift) * (kWeightOne - f) + Channel(b, shift) * f;
    return uint32_t((value + (kWeightOne >> 1)) >> kWeightBits) << shift;
}

// A picture stretched only vertically: every column keeps its texels, so the
// filter blends two rows. The same values as the full filter with no
// horizontal weight.
void BlendRows(const Picture& source, const std::vector<Tap>& rows, Picture* out) {
    for (UINT y = 0; y < out->height; ++y) {
        const Tap& row = rows[y];
        const uint32_t* upper = &source.texels[size_t(row.first) * source.width];
        const uint32_t* lower = &source.texels[size_t(row.second) * source.width];
        uint32_t* target = &out->texels[size_t(y) * out->width];
        for (UINT x = 0; x < out->width; ++x) {
            uint32_t texel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                texel |= LinearChannel(upper[x], lower[x], shift, row.weight);
            }
            target[x] = texel;
        }
    }
}

Picture Bilinear(const Picture& source, UINT width, UINT height) {
    Picture out{width, height, std::vector<uint32_t>(size_t(width) * height, 0u)};
    const std::vector<Tap> columns = Taps(source.width, width);
    const std::vector<Tap> rows = Taps(source.height, height);
    if (width == source.width) {
        BlendRows(source, rows, &out);
        return out;
    }
    for (UINT y = 0; y < height; ++y) {
        const Tap& row = rows[y];
        const uint32_t* upper = &source.texels[size_t(row.first) * source.width];
        const uint32_t* lower = &source.texels[size_t(row.second) * source.width];
        uint32_t* target = &out.texels[size_t(y) * width];
        for (UINT x = 0; x < width; ++x) {
            const Tap& column = columns[x];
            const uint32_t a = upper[column.first], b = upper[column.second];
            const uint32_t c = lower[column.first], d = lower[column.second];
            uint32_t texel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                texel |= BilinearChannel(a, b, c, d, shift, column.weight, row.weight);
            }
            target[x] = texel;
        }
    }
    return out;
}

Picture Resized(const Picture& source, UINT width, UINT height, DWORD filter) {
    if (width == source.width && height == source.height) {
        return source;
    }
    const DWORD kind = filter == D3DX_DEFAULT ? DWORD(D3DX_FILTER_TRIANGLE) : (filter & 0xFF);
    if (kind != D3DX_FILTER_NONE && kind != D3DX_FILTER_POINT) {
        return Bilinear(source, width, height);
    }
    Picture out{width, height, std::vector<uint32_t>(size_t(width) * height, 0u)};
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            uint32_t& texel = out.texels[size_t(y) * width + x];
            if (kind == D3DX_FILTER_NONE) {
                // No scaling: the picture at the top left, transparent black beyond it.
                texel = x < source.width && y < source.height ? source.At(x, y) : 0u;
            } else {
                texel = source.At(UINT(uint64_t(x) * source.width / width), UINT(uint64_t(y) * source.height / height));
            }
        }
    }
    return out;
}

// The rounded means, (sum + 2) / 4, of four texels' channels. Two channels
// at a time: each 8-bit channel gets a 16-bit lane, wide enough for the sum.
uint32_t MeanOfFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t kLanes = 0x00FF00FF;
    constexpr uint32_t kHalf = 0x00020002;
    const uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
    const uint32_t odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes) + kHalf;
    return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

// The next smaller mip level: each texel the rounded mean of the (up to) 2 x 2
// texels it covers.
Picture HalfSize(const Picture& source) {
    Picture out{std::max(1u, source.width / 2), std::max(1u, source.height / 2), {}};
    out.texels.resize(size_t(out.width) * out.height);
    for (UINT y = 0; y < out.height; ++y) {
        const UINT y0 = std::min(2 * y, source.height - 1), y1 = std::min(2 * y + 1, source.height - 1);
        for (UINT x = 0; x < out.width; ++x) {
            const UINT x0 = std::min(2 * x, source.width - 1), x1 = std::min(2 * x + 1, source.width - 1);
            out.texels[size_t(y) * out.width + x] =
                MeanOfFour(source.At(x0, y0), source.At(x1, y0), source.At(x0, y1), source.At(x1, y1));
        }
    }
    return out;
}

HRESULT WriteLevel(IDirect3DTexture9* texture, UINT level, const Picture& picture) {
    D3DLOCKED_RECT locked{};
    const HRESULT result = texture->LockRect(level, &locked, nullptr, 0);
    if (result != D3D_OK) {
        return result;
    }
    for (UINT y = 0; y < picture.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                    &picture.texels[size_t(y) * picture.width], size_t(picture.width) * sizeof(uint32_t));
    }
    return texture->UnlockRect(level);
}

HRESULT CreateTextureFromImage(LPDIRECT3DDEVICE9 device, const DecodedImage& image, const TextureRequest& request,
                               LPDIRECT3DTEXTURE9* texture) {
    const UINT width = ChosenSize(request.width, image.width);
    const UINT height = ChosenSize(request.height, image.height);
    const UINT levels = ChosenLevels(request.mipLevels, width, height);
    IDirect3DTexture9* created = nullptr;
    HRESULT result = device->CreateTexture(width, height, levels, request.usage, ChosenFormat(request.format, image),
                                           request.pool, &created, nullptr);
    if (result != D3D_OK) {
        return result;
    }
    // Fill the levels the device made, which may be fewer than asked for.
    const UINT made = std::min(levels, UINT(created->GetLevelCount()));
    Picture level = Resized(KeyedPicture(image, request.colorKey), width, height, request.filter);
    for (UINT i = 0; i < made && result == D3D_OK; ++i) {
        if (i > 0) {
            level = HalfSize(level);
        }
        result = WriteLevel(created, i, level);
    }
    if (result != D3D_OK) {
        created->Release();
        return result;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT TextureFromData(LPDIRECT3DDEVICE9 device, const uint8_t* data, size_t size, const TextureRequest& request,
                        D3DXIMAGE_INFO* info, LPDIRECT3DTEXTURE9* texture) {
    DecodedImage image;
    const HRESULT decoded = DecodeImage(data, size, false, &image);
    if (decoded != D3D_OK) {
        return decoded;
    }
    FillInfo(image, info);
    return CreateTextureFromImage(device, image, request, texture);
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
