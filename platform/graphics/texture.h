// A 32-bit texture in system memory with one or more mip levels. The
// rasteriser samples level 0 only: the program draws with mip filtering off.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9.h"
#include "platform/graphics/mip_chain.h"
#include "platform/graphics/rasterizer.h"
#include "platform/graphics/resource.h"

namespace platform::graphics {

class Texture final : public Resource<IDirect3DTexture9> {
public:
    // levels: 1 to FullMipChain(width, height).
    Texture(std::shared_ptr<DeviceLink> link, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return DWORD(m_Levels.size()); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    // Level 0's texels as the rasteriser reads them (call with the device lock held).
    TextureView View() const;
    static bool SupportedFormat(D3DFORMAT format);

private:
    ~Texture() override;
    // Draws the device's queued drawing when it samples level 0, which is
    // about to change or go.
    void DrawSampledTexels();

    struct Level {
        UINT width = 0;
        UINT height = 0;
        int lockCount = 0;
        std::vector<uint32_t> texels;
    };

    DWORD m_Usage;
    D3DFORMAT m_Format;
    std::vector<Level> m_Levels;
    // Every texel of level 0, the one drawn, has alpha 255 (known while it
    // is not locked).
    bool m_Opaque;
};

}  // namespace platform::graphics
