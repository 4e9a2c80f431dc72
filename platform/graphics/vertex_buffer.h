// A vertex buffer in system memory. Draw calls read it directly, so a discard
// lock can hand out the same memory again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9.h"
#include "platform/graphics/resource.h"

namespace platform::graphics {

class VertexBuffer final : public Resource<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(std::shared_ptr<DeviceLink> link, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    // For draw calls (device lock held).
    const uint8_t* Data() const { return m_Data.data(); }
    UINT Length() const { return UINT(m_Data.size()); }
    bool Locked() const { return m_LockCount > 0; }

private:
    ~VertexBuffer() override = default;

    DWORD m_Usage;
    DWORD m_Fvf;
    int m_LockCount = 0;
    std::vector<uint8_t> m_Data;
};

}  // namespace platform::graphics
