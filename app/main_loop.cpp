#include "app/main_loop.h"

#include "app/run_recording.h"

#include "app/device_reset.h"
#include "app/picture_place.h"
#include "core/globals.h"
#include "device/directx.h"
#include "simulation/simulation.h"
#include <d3d9.h>

namespace {

constexpr DWORD kLostDevicePauseMs = 100;

int64_t ReadCounter() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The next message: polled while active, waited for while inactive. True
// when one was retrieved (GetMessageA's 0 for WM_QUIT counts as none).
bool RetrieveMessage(MSG* message) {
    if (g_active) {
        return PeekMessageA(message, nullptr, 0, 0, PM_REMOVE) != 0;
    }
    return GetMessageA(message, nullptr, 0, 0) != 0;
}

void HandleMessage(HWND window, HACCEL accelerators, MSG* message) {
    // A key translated as an accelerator has already been sent as a command; dispatching it too
    // would handle it twice.
    if (window && accelerators && TranslateAcceleratorA(window, accelerators, message)) {
        return;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
}

}  // namespace

void DrawPass() {
    if (!g_world || !g_dx || !g_dx->device) {
        return;
    }
    IDirect3DDevice9* device = g_dx->device;
    device->BeginScene();
    // Set before FrameUpdate, so that input arriving through WndProc goes to the widgets of the
    // current world.
    g_gui = g_world->m_GUI;
    g_world->FrameUpdate();
    device->EndScene();
}

void RenderPass(int64_t counterFrequency) {
    if (!g_world || !g_dx || !g_dx->device) {
        return;
    }
    const int64_t start = ReadCounter();
    // The rate the pass's physics stepped with: g_frameRate is measured anew
    // after Present.
    const double passRate = g_frameRate;
    DrawPass();
    CheckHR(PresentPicture(g_dx->device, g_dx->window), "Present");
    const int64_t ticks = ReadCounter() - start;
    if (ticks != 0) {
        g_frameRate = static_cast<double>(counterFrequency) / static_cast<double>(ticks);
    }
    // The runs' tables see the pass after it is timed: writing them, or a
    // message about a failed write, is no part of the next time step.
    RecordPass(passRate);
}

WPARAM RunMessageLoop(HWND window, HACCEL accelerators) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);

    MSG message{};
    message.message = WM_NULL;
    // PM_NOREMOVE leaves the message in the queue, so the loop retrieves and handles it as usual.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    // The test looks at the message itself, so WM_QUIT ends the loop although PeekMessageA reports
    // it as retrieved and GetMessageA returns 0 for it.
    while (message.message != WM_QUIT) {
        if (RetrieveMessage(&message)) {
            HandleMessage(window, accelerators, &message);
            continue;
        }
        // While the device cannot be used, the loop pauses and goes back to the messages, so the
        // window keeps responding.
        if (!CheckDevice()) {
            Sleep(kLostDevicePauseMs);
            continue;
        }
        // Tested again because WM_ACTIVATE can reach WndProc during PeekMessageA and clear the
        // flag after RetrieveMessage has read it.
        if (g_active) {
            RenderPass(frequency.QuadPart);
        }
    }
    return message.wParam;
}
