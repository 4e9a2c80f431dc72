// The message loop: polling while the window is active, blocking while it is
// inactive, the accelerator table first, and in every idle pass the device
// check and one rendered pass of the world, timed into g_frameRate.
#pragma once

#include <cstdint>

#include <windows.h>

// Primes the queue and runs the loop until WM_QUIT is retrieved; returns the
// quit message's wParam. The counter frequency is read once, here.
WPARAM RunMessageLoop(HWND window, HACCEL accelerators);

// The drawing of one pass: BeginScene, g_gui from the world, the world's
// FrameUpdate, EndScene; nothing without a world and a device.
void DrawPass();

// One rendered pass: BeginScene, g_gui from the world, the world's
// FrameUpdate, EndScene, the runs' recorder, Present. The counter ticks from before BeginScene
// to after Present give g_frameRate; a pass of zero ticks leaves it as it was.
void RenderPass(int64_t counterFrequency);
