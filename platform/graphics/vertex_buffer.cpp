/*
 * Keeps vertices in one zero-filled byte array and hands out pointers straight into it, counting
 * open locks under the device guard.
 */
#include "platform/graphics/vertex_buffer.h"

namespace platform::graphics {

VertexBuffer::VertexBuffer(std::shared_ptr<DeviceLink> link, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Resource(std::move(link), pool), m_Usage(usage), m_Fvf(fvf), m_Data(length, 0) {}

// Size 0 locks from the offset to the end. Locks nest; each needs an Unlock.
HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD /*Flags*/) {
    if (!ppbData) {
        return D3DERR_INVALIDCALL;
    }
    *ppbData = nullptr;
    DeviceGuard guard(*m_Link);
    const uint64_t length = m_Data.size();
    // Summed in 64 bits, so a large offset plus size cannot wrap round and pass the range test.
    const uint64_t end = uint64_t(OffsetToLock) + (SizeToLock == 0 ? 0 : SizeToLock);
    // Size 0 makes end equal the offset, so the offset needs its own test: in 100 bytes, offset
    // 100 with size 0 gives end 100, which the second test alone accepts.
    if (OffsetToLock >= length || end > length) {
        return D3DERR_INVALIDCALL;
    }
    ++m_LockCount;
    *ppbData = m_Data.data() + OffsetToLock;
    return D3D_OK;
}

HRESULT VertexBuffer::Unlock() {
    DeviceGuard guard(*m_Link);
    if (m_LockCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    --m_LockCount;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (!pDesc) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = D3DVERTEXBUFFER_DESC{};
    pDesc->Format = D3DFMT_VERTEXDATA;
    pDesc->Type = D3DRTYPE_VERTEXBUFFER;
    pDesc->Usage = m_Usage;
    pDesc->Pool = m_Pool;
    pDesc->Size = UINT(m_Data.size());
    pDesc->FVF = m_Fvf;
    return D3D_OK;
}

}  // namespace platform::graphics
