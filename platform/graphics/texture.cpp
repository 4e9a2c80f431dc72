#include "platform/graphics/texture.h"

#include <algorithm>

namespace platform::graphics {

Texture::Texture(std::shared_ptr<DeviceLink> link, UINT width, UINT height, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : Resource(std::move(link), pool),
      m_Width(width),
      m_Height(height),
      m_Usage(usage),
      m_Format(format),
      m_Texels(size_t(width) * height, format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u) {}

bool Texture::SupportedFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    if (Level != 0 || !pDesc) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = D3DSURFACE_DESC{};
    pDesc->Format = m_Format;
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Usage = m_Usage;
    pDesc->Pool = m_Pool;
    pDesc->MultiSampleType = D3DMULTISAMPLE_NONE;
    pDesc->Width = m_Width;
    pDesc->Height = m_Height;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD /*Flags*/) {
    if (Level != 0 || !pLockedRect) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    if (m_LockCount > 0) {
        return D3DERR_INVALIDCALL;
    }
    LONG left = 0;
    LONG top = 0;
    if (pRect) {
        const bool inside = pRect->left >= 0 && pRect->top >= 0 && pRect->left < pRect->right &&
                            pRect->top < pRect->bottom && pRect->right <= LONG(m_Width) &&
                            pRect->bottom <= LONG(m_Height);
        if (!inside) {
            return D3DERR_INVALIDCALL;
        }
        left = pRect->left;
        top = pRect->top;
    }
    ++m_LockCount;
    pLockedRect->Pitch = INT(m_Width * sizeof(uint32_t));
    pLockedRect->pBits = m_Texels.data() + size_t(top) * m_Width + left;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT Level) {
    if (Level != 0) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    if (m_LockCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    --m_LockCount;
    if (m_Format == D3DFMT_X8R8G8B8) {
        // The unused byte of an X8 texel reads as opaque.
        for (uint32_t& texel : m_Texels) {
            texel |= 0xFF000000u;
        }
    }
    return D3D_OK;
}

TextureView Texture::View() const {
    return TextureView{m_Texels.data(), int(m_Width), int(m_Height)};
}

}  // namespace platform::graphics
