// The graphics layer's test scene: the playing field's green, translucent
// triangles and quads, a checkered sprite (straight and turned) and a thick
// line. Drawn inside BeginScene / EndScene by the caller.
#pragma once

#include "platform/d3d9.h"

// Clears the target and draws the scene on a device with the device
// wrapper's fixed states. Returns D3D_OK or the first failing result.
HRESULT DrawDemoScene(IDirect3DDevice9* device);
