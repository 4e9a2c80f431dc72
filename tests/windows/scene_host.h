// What the draw-call scenes need from the system they run on: the Linux build
// uses our window layer headless and reads the software device's back buffer;
// the Windows build opens a real window and locks the real back buffer.
#pragma once

#include <cstdint>
#include <vector>

#include <d3d9.h>

// Called once before the window is created.
void PrepareWindowLayer();

// The back buffer as 0x??RRGGBB pixels, row by row from the top (the top byte
// is not read). False when it cannot be read.
bool ReadBackBufferPixels(IDirect3DDevice9* device, std::vector<uint32_t>* pixels, int* width, int* height);
