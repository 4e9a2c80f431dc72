// The loading screen: while the main thread builds the world, a second thread
// draws a progress frame about ten times a second, a text with the percentage
// reached and a framed bar, from the picture bytes read so far.
#pragma once

#include <cstdint>

#include <d3d9.h>
#include <windows.h>

// Creates g_progressLine on the device: the line the loading screen
// re-shapes for every stroke, in screen pixels (origin top left, y down).
void CreateProgressLine(IDirect3DDevice9* device);

// Builds the world into g_world while LoadingThread draws; logs the byte
// total; returns once the loading thread has ended.
void LoadWorld();

// Draws progress frames until g_loading is cleared, then returns 0.
DWORD WINAPI LoadingThread(LPVOID unused);

// The percentage of one frame: loaded * 100 / expected, in double, kept as
// a float.
float ProgressPercent(int32_t bytesLoaded, int32_t bytesExpected);
// The x where the bar ends for a percentage.
float ProgressBarEnd(float percent);
// Formats the progress text into g_progressText (30 bytes, cut if longer).
void FormatProgressText(float percent);
// One progress frame on g_dx's device, from BeginScene to Present.
void DrawProgressFrame(float percent);
