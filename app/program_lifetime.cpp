/*
 * Creates and releases the objects that the rest of the program reaches through global pointers.
 * The device wrapper comes before everything made on its device and is deleted after it, and the
 * world goes before the drawing resources. Pointers are cleared after their delete, so later null
 * tests hold.
 */
#include "app/program_lifetime.h"

#include <ostream>

#include "app/loading.h"
#include "app/start_language.h"
#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "drawables/line.h"
#include "drawables/texture_cache.h"
#include "simulation/simulation.h"

namespace {

// The loading screen's text buffer, including its terminating zero.
constexpr size_t kProgressTextSize = 30;

void CreateDrawingResources(IDirect3DDevice9* device) {
    CreateProgressLine(device);
    g_textureCache = new cTextureCache(device);
    g_font12 = new cFont(device, kFont12File);
    g_font14B = new cFont(device, kFont14BFile);
}

void ReleaseDrawingResources() {
    // Allocated with new[], hence delete[]. Deleting a null pointer does nothing, so resources
    // that were never made need no test.
    delete[] g_progressText;
    g_progressText = nullptr;
    delete g_font12;
    g_font12 = nullptr;
    delete g_font14B;
    g_font14B = nullptr;
    delete g_progressLine;
    g_progressLine = nullptr;
    delete g_textureCache;
    g_textureCache = nullptr;
}

}  // namespace

void CreateGlobalResources() {
    // The braces zero the buffer, so it holds an empty string until the first progress text is
    // formatted.
    g_progressText = new char[kProgressTextSize]{};
    g_dx = new cDirectX();
    // g_dx stays set even without a device; WinMain reads g_dx->device right after this call.
    if (!g_dx->device) {
        return;
    }
    CreateDrawingResources(g_dx->device);
}

void ReleaseWorld() {
    if (g_world) {
        // Reads the language from the world, so it must come before Teardown and delete.
        RememberShownLanguage(*g_world);
        g_world->Teardown();
        delete g_world;
    }
    g_world = nullptr;
    // g_gui pointed to the world's widgets. The window still exists at this point, and WndProc
    // tests g_gui before it passes input on.
    g_gui = nullptr;
    g_eventWorld = nullptr;
}

void ReleaseGlobalResources() {
    ReleaseWorld();
    g_log << "Undulation beendet..." << std::endl;
    ReleaseDrawingResources();
    g_log << "Restlichen Speicher freigegeben..." << std::endl;
    delete g_dx;
    g_dx = nullptr;
    g_log << "DirectX beendet...FERTIG!" << std::endl;
}
