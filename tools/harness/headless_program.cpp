/*
 * Runs the program without a real window: a scratch working folder and the global resources are
 * set up first, then a world is built, and the free functions drive it through the same globals
 * and mouse handlers. Input and passes act on whatever g_world and the mouse globals hold, so
 * BuildWorld has to come before them and DeleteWorld before the HeadlessProgram ends.
 */
#include "tools/harness/headless_program.h"

#include <unistd.h>

#include "app/main_loop.h"
#include "app/program_lifetime.h"
#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/texture_cache.h"
#include "gui/mouse.h"
#include "platform/win32/window_platform.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace fs = std::filesystem;

ProgramFolder::ProgramFolder(const std::string& name, const std::string& graphicsFolder) {
    m_Previous = fs::current_path();
    m_Folder = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    // A folder left under the same name would make creating the link below throw.
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    // The link stores the path as given, so a relative one would be looked up from the scratch
    // folder.
    fs::create_directory_symlink(graphicsFolder, m_Folder / "Graphics");
    fs::current_path(m_Folder);
}

ProgramFolder::~ProgramFolder() {
    // The error_code overloads keep the destructor from throwing; remove_all deletes the link, not
    // the pictures behind it.
    std::error_code error;
    fs::current_path(m_Previous, error);
    fs::remove_all(m_Folder, error);
}

HeadlessProgram::HeadlessProgram(const std::string& folderName, const std::string& graphicsFolder)
    : m_Folder(folderName, graphicsFolder) {
    g_log.Open("Log.txt");
    // A refused script does not stop construction, so callers check LayerReady.
    m_LayerReady = platform::UseScriptedWindowLayer("wait 1\n", &m_LayerError);
    g_hWnd = reinterpret_cast<HWND>(0x1);
    CreateGlobalResources();
}

HeadlessProgram::~HeadlessProgram() {
    ReleaseGlobalResources();
    g_hWnd = nullptr;
    g_log.Close();
    platform::ResetWindowLayer();
}

void HeadlessProgram::BuildWorld() {
    // A texture cache of its own, so that every world reads and decodes its
    // pictures as the program's one world does at start-up (the one start-up
    // made is empty).
    delete g_textureCache;
    g_textureCache = new cTextureCache(g_dx->device);
    g_bytesLoaded = 0;
    g_world = new cSimulation();
}

void HeadlessProgram::DeleteWorld() {
    // The world goes before the cache it was built with.
    ReleaseWorld();
    delete g_textureCache;
    g_textureCache = nullptr;
}

void RenderPasses(int count, double rate) {
    for (int i = 0; i < count; ++i) {
        g_frameRate = rate;
        RenderPass(kCounterFrequency);
    }
}

void Drag(int x0, int y0, int x1, int y1) {
    g_mouseX = x0;
    g_mouseY = y0;
    OnMouseMove();
    OnMouseDown();
    g_mouseX = x1;
    g_mouseY = y1;
    OnMouseMove();
    OnMouseUp();
}

void Click(int x, int y) {
    Drag(x, y, x, y);
}

void BringToSetUp() {
    RenderPasses(2, kSettingRate);
}

bool BringToFlightWithArrows() {
    RenderPasses(2, kSettingRate);
    Drag(400, 490, 400, 560);  // tension the spring
    Click(724, 744);           // velocity arrows and diagram on
    RenderPasses(1, kSettingRate);
    Click(765, 618);  // Start
    RenderPasses(kPassesIntoFlight, kSettingRate);
    // False also when the run has already ended within the 240 passes.
    return g_world->m_Running;
}

bool BringToInfoScreen() {
    RenderPasses(2, kSettingRate);
    g_world->OnEvent(kInfoEvent);
    RenderPasses(2, kSettingRate);
    return g_world->m_InfoShown;
}
