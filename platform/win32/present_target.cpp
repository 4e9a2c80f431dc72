// The presentation target the graphics device hands its pictures to: checks
// the window handle and the frame, then leaves the showing to the backend.
#include "platform/win32/backend.h"
#include "platform/win32/window_platform.h"

namespace platform::win32 {
namespace {

class WindowTarget : public IPresentTarget {
public:
    HRESULT PresentFrame(HWND window, const Frame& frame) override {
        // A device may present with no window of its own: it shows in ours.
        if (window != nullptr && !IsWindow(window)) {
            return D3DERR_INVALIDCALL;
        }
        if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.pitchPixels < frame.width) {
            return D3DERR_INVALIDCALL;
        }
        return CurrentBackend().Present(frame);
    }

    bool IsOccluded(HWND /*window*/) override {
        IBackend& backend = CurrentBackend();
        const bool minimisedSinceAsked = backend.TakeMinimised();
        return backend.IsMinimised() || minimisedSinceAsked;
    }
};

}  // namespace
}  // namespace platform::win32

namespace platform {

IPresentTarget* WindowPresentTarget() {
    static win32::WindowTarget target;
    return &target;
}

}  // namespace platform
