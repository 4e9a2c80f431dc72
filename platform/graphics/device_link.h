// What the resources of a device share with it: the device's lock (taken by
// every call when the device was created multithreaded) and a way to find the
// device while it exists.
#pragma once

#include <memory>
#include <mutex>

#include "platform/d3d9.h"

namespace platform::graphics {

class DrawQueue;

struct DeviceLink {
    std::recursive_mutex lock;
    bool multithreaded = false;
    IDirect3DDevice9* device = nullptr;  // null once the device is gone
    int defaultPoolResources = 0;        // must be released before Reset
    // The device's queued drawing, which must be drawn before a texture it
    // samples changes or goes; null once the device is gone.
    DrawQueue* queue = nullptr;
};

// Holds the device lock for the scope when the device serialises its calls.
class DeviceGuard {
public:
    explicit DeviceGuard(DeviceLink& link) : m_Lock(link.lock, std::defer_lock) {
        if (link.multithreaded) {
            m_Lock.lock();
        }
    }

private:
    std::unique_lock<std::recursive_mutex> m_Lock;
};

}  // namespace platform::graphics
