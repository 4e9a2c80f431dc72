// What the fuzz targets share: a stop on a broken promise and one software
// device that lives as long as the process.
#pragma once

#include <d3d9.h>

namespace brelk_fuzz {

// Prints what went wrong and aborts when the condition does not hold.
void Require(bool condition, const char* what);

// The headless 1024 x 768 software device with the states drawing relies on,
// created at the first call.
IDirect3DDevice9* SharedDevice();

}  // namespace brelk_fuzz
