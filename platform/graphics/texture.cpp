#include "platform/graphics/texture.h"

#include <algorithm>

#include "platform/graphics/draw_queue.h"

namespace platform::graphics {
namespace {

// True when every texel's alpha is 255. The texels are ANDed together a
// block at a time, a loop the compiler turns into vector instructions; the
// scan stops after the first block with a texel that is not opaque.
bool AllOpaque(const std::vector<uint32_t>& texels) {
    constexpr size_t kBlock = 256;
    constexpr uint32_t kOpaque = 0xFF000000u;
    size_t i = 0;
    for (; i + kBlock <= texels.size(); i += kBlock) {
        uint32_t all = ~0u;
        for (size_t j = 0; j < kBlock; ++j) {
            all &= texels[i + j];
        }
        if ((all & kOpaque) != kOpaque) {
            return false;
        }
    }
    for (; i < texels.size(); ++i) {
        if ((texels[i] & kOpaque) != kOpaque) {
            return false;
        }
    }
    return true;
}

}  // namespace

Texture::Texture(std::shared_ptr<DeviceLink> link, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : Resource(std::move(link), pool), m_Usage(usage), m_Format(format), m_Opaque(format == D3DFMT_X8R8G8B8) {
    const uint32_t blank = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    for (UINT i = 0; i < levels; ++i) {
        Level level;
        level.width = std::max(1u, width >> i);
        level.height = std::max(1u, height >> i);
        level.texels.assign(size_t(level.width) * level.height, blank);
        m_Levels.push_back(std::move(level));
    }
}

Texture::~Texture() {
    DeviceGuard guard(*m_Link);
    DrawSampledTexels();
}

void Texture::DrawSampledTexels() {
    if (m_Link->queue) {
        m_Link->queue->FlushIfSampling(m_Levels[0].texels.data());
    }
}

bool Texture::SupportedFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    if (Level >= m_Levels.size() || !pDesc) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = D3DSURFACE_DESC{};
    pDesc->Format = m_Format;
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Usage = m_Usage;
    pDesc->Pool = m_Pool;
    pDesc->MultiSampleType = D3DMULTISAMPLE_NONE;
    pDesc->Width = m_Levels[Level].width;
    pDesc->Height = m_Levels[Level].height;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD /*Flags*/) {
    if (Level >= m_Levels.size() || !pLockedRect) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    Texture::Level& level = m_Levels[Level];
    if (level.lockCount > 0) {
        return D3DERR_INVALIDCALL;
    }
    LONG left = 0;
    LONG top = 0;
    if (pRect) {
        const bool inside = pRect->left >= 0 && pRect->top >= 0 && pRect->left < pRect->right &&
                            pRect->top < pRect->bottom && pRect->right <= LONG(level.width) &&
                            pRect->bottom <= LONG(level.height);
        if (!inside) {
            return D3DERR_INVALIDCALL;
        }
        left = pRect->left;
        top = pRect->top;
    }
    if (Level == 0) {
        DrawSampledTexels();
        // Whatever is written through the lock may hold transparent texels.
        m_Opaque = false;
    }
    ++level.lockCount;
    pLockedRect->Pitch = INT(level.width * sizeof(uint32_t));
    pLockedRect->pBits = level.texels.data() + size_t(top) * level.width + left;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT Level) {
    if (Level >= m_Levels.size()) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    Texture::Level& level = m_Levels[Level];
    if (level.lockCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    --level.lockCount;
    if (m_Format == D3DFMT_X8R8G8B8) {
        // The unused byte of an X8 texel reads as opaque.
        for (uint32_t& texel : level.texels) {
            texel |= 0xFF000000u;
        }
    }
    if (Level == 0) {
        // Blending an opaque picture by its alpha changes nothing underneath:
        // the rasteriser then writes its texels without reading the target.
        m_Opaque = m_Format == D3DFMT_X8R8G8B8 || AllOpaque(level.texels);
    }
    return D3D_OK;
}

TextureView Texture::View() const {
    const Level& top = m_Levels.front();
    return TextureView{top.texels.data(), int(top.width), int(top.height), m_Opaque};
}

}  // namespace platform::graphics
