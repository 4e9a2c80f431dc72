#include "core/globals.h"

HWND g_hWnd = nullptr;
cDirectX* g_dx = nullptr;
cSimulation* g_world = nullptr;
cGUI* g_gui = nullptr;
bool g_active = false;
std::atomic<bool> g_loading{false};
double g_frameRate = 0.0;
int32_t g_mouseX = 0;
int32_t g_mouseY = 0;
cFont* g_font12 = nullptr;
cFont* g_font14B = nullptr;
cTextureCache* g_textureCache = nullptr;
cLine* g_progressLine = nullptr;
char* g_progressText = nullptr;
std::atomic<int32_t> g_bytesLoaded{0};
// The byte total of every frame file the scene loads from the committed picture set.
const int32_t g_bytesExpected = 1421779;
cSimulation* g_eventWorld = nullptr;
