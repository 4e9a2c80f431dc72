// A single-level 32-bit texture in system memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9.h"
#include "platform/graphics/resource.h"
#include "platform/graphics/rasterizer.h"

namespace platform::graphics {

class Texture final : public Resource<IDirect3DTexture9> {
public:
    Texture(std::shared_ptr<DeviceLink> link, UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    // The texels as the rasteriser reads them (call with the device lock held).
    TextureView View() const;
    static bool SupportedFormat(D3DFORMAT format);

private:
    ~Texture() override = default;

    UINT m_Width;
    UINT m_Height;
    DWORD m_Usage;
    D3DFORMAT m_Format;
    int m_LockCount = 0;
    std::vector<uint32_t> m_Texels;
};

}  // namespace platform::graphics
