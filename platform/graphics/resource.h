// What every resource of a device has in common: its reference count, the link
// to its device, and its pool (default-pool resources must be gone before a
// Reset, so the device counts them).
#pragma once

#include <atomic>
#include <memory>

#include "platform/d3d9.h"
#include "platform/graphics/device_link.h"

namespace platform::graphics {

template <typename Interface>
class Resource : public Interface {
public:
    ULONG AddRef() override { return ++m_References; }

    ULONG Release() override {
        const ULONG left = --m_References;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
        if (!ppDevice) {
            return D3DERR_INVALIDCALL;
        }
        DeviceGuard guard(*m_Link);
        *ppDevice = m_Link->device;
        if (!*ppDevice) {
            return D3DERR_INVALIDCALL;
        }
        (*ppDevice)->AddRef();
        return D3D_OK;
    }

protected:
    Resource(std::shared_ptr<DeviceLink> link, D3DPOOL pool) : m_Link(std::move(link)), m_Pool(pool) {
        if (m_Pool == D3DPOOL_DEFAULT) {
            DeviceGuard guard(*m_Link);
            ++m_Link->defaultPoolResources;
        }
    }

    ~Resource() override {
        if (m_Pool == D3DPOOL_DEFAULT) {
            DeviceGuard guard(*m_Link);
            --m_Link->defaultPoolResources;
        }
    }

    std::shared_ptr<DeviceLink> m_Link;
    D3DPOOL m_Pool;

private:
    std::atomic<ULONG> m_References{1};
};

}  // namespace platform::graphics
