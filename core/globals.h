// The application globals: one instance each, created and destroyed by the
// program entry, read by the subsystems that need them.
#pragma once

#include <atomic>
#include <cstdint>

#include <windows.h>

class cDirectX;
class cSimulation;
class cGUI;
class cFont;
class cTextureCache;
class cLine;

extern HWND g_hWnd;
extern cDirectX* g_dx;
extern cSimulation* g_world;
extern cGUI* g_gui;
extern bool g_active;
extern std::atomic<bool> g_loading;

// Rendered passes per second of the last measured pass; 0 before the first.
// Its reciprocal is the time step of motion, animation and physics.
extern double g_frameRate;

// The cursor in the virtual 1025 x 769 space the mouse handlers work in.
extern int32_t g_mouseX;
extern int32_t g_mouseY;

extern cFont* g_font12;
extern cFont* g_font14B;
extern cTextureCache* g_textureCache;
extern cLine* g_progressLine;
extern char* g_progressText;

// Loading progress: picture bytes read so far, and the total of the picture set.
extern std::atomic<int32_t> g_bytesLoaded;
extern const int32_t g_bytesExpected;

// The world that receives widget events.
extern cSimulation* g_eventWorld;
