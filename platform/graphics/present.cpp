// The graphics extras of graphics_platform.h: presentation target, device
// loss on demand, back-buffer access and the draw record.
#include <atomic>

#include "platform/graphics/device.h"
#include "platform/graphics_platform.h"

namespace platform {
namespace {

// Holds a plain pointer that nothing here deletes, so whoever sets a target must keep it alive
// until it is replaced. The atomic covers swapping the pointer, not use of the object behind it.
std::atomic<IPresentTarget*> g_presentTarget{nullptr};

// Null both for a null device and for one that is not a graphics::Device, so the functions below
// handle the two cases in one test.
graphics::Device* SoftwareDevice(IDirect3DDevice9* device) {
    return device ? dynamic_cast<graphics::Device*>(device) : nullptr;
}

}  // namespace

void SetPresentTarget(IPresentTarget* target) {
    g_presentTarget.store(target);
}

IPresentTarget* GetPresentTarget() {
    return g_presentTarget.load();
}

void SetDeviceLost(IDirect3DDevice9* device, bool lost) {
    if (graphics::Device* soft = SoftwareDevice(device)) {
        soft->SetLost(lost);
    }
}

std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device, int* width, int* height) {
    if (graphics::Device* soft = SoftwareDevice(device)) {
        return soft->ReadBack(width, height);
    }
    // Without a software device the size becomes 0 x 0 rather than keeping the caller's old
    // values; on this path either pointer may be null.
    if (width) {
        *width = 0;
    }
    if (height) {
        *height = 0;
    }
    return {};
}

bool SaveBackBufferPNG(IDirect3DDevice9* device, const std::string& path, std::string* error) {
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = ReadBackBuffer(device, &width, &height);
    // Stops before the encoder gets an empty buffer; error is optional and may be null.
    if (pixels.empty()) {
        if (error) {
            *error = "no software device";
        }
        return false;
    }
    return SavePixelsPNG(pixels.data(), width, height, path, error);
}

void StartDrawRecord(IDirect3DDevice9* device) {
    if (graphics::Device* soft = SoftwareDevice(device)) {
        soft->StartRecord();
    }
}

DrawRecord GetDrawRecord(IDirect3DDevice9* device) {
    if (graphics::Device* soft = SoftwareDevice(device)) {
        return soft->Record();
    }
    // A device of another kind yields a default-constructed record, not an error.
    return {};
}

void StopDrawRecord(IDirect3DDevice9* device) {
    if (graphics::Device* soft = SoftwareDevice(device)) {
        soft->StopRecord();
    }
}

}  // namespace platform
