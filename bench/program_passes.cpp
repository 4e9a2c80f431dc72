#include "bench/program_passes.h"

#include <unistd.h>

#include <string>

#include "app/globals.h"
#include "app/main_loop.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "gui/mouse.h"
#include "simulation/simulation.h"

namespace {

namespace fs = std::filesystem;

// The pass rate the scene is brought into its state with, and the one a
// frame runs at: so high that nothing visibly moves between frames.
constexpr double kSettingRate = 60.0;
constexpr double kFrameRate = 1.0e7;
constexpr int kPassesIntoFlight = 240;  // four seconds: ball B launched and rising
constexpr int64_t kCounterFrequency = 1;
constexpr int kInfoEvent = 17;

void MakeCurrent(cSimulation* world) {
    g_world = world;
    g_eventWorld = world;
}

void Passes(cSimulation* world, int count, double rate) {
    MakeCurrent(world);
    for (int i = 0; i < count; ++i) {
        g_frameRate = rate;
        RenderPass(kCounterFrequency);
    }
}

// A press and a release at a screen pixel, as the window procedure delivers them.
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

}  // namespace

ProgramPasses::ProgramPasses(cDirectX* wrapper, const std::string& graphicsFolder) {
    m_Previous = fs::current_path();
    m_Folder = fs::temp_directory_path() / ("brelk-bench-program-" + std::to_string(getpid()));
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    fs::create_directory_symlink(graphicsFolder, m_Folder / "Graphics");
    fs::current_path(m_Folder);
    g_dx = wrapper;
    g_font14B = new cFont(g_dx->device, ".\\Graphics\\Arial14B.FNT");

    cSimulation* setUp = NewWorld();
    Passes(setUp, 2, kSettingRate);
    m_Workloads.push_back({"ProgramSetUp", [setUp] { Passes(setUp, 1, kFrameRate); }, 0.0});

    cSimulation* flight = NewWorld();
    Passes(flight, 2, kSettingRate);
    Drag(400, 490, 400, 560);  // tension the spring
    Drag(724, 744, 724, 744);  // velocity arrows and diagram on
    Passes(flight, 1, kSettingRate);
    Drag(765, 618, 765, 618);  // Start
    Passes(flight, kPassesIntoFlight, kSettingRate);
    if (flight->m_Running) {
        m_Workloads.push_back({"ProgramFlight", [flight] { Passes(flight, 1, kFrameRate); }, 0.0});
    } else {
        m_Complete = false;
    }

    cSimulation* info = NewWorld();
    Passes(info, 2, kSettingRate);
    info->OnEvent(kInfoEvent);
    Passes(info, 2, kSettingRate);
    if (info->m_InfoShown) {
        m_Workloads.push_back({"ProgramInfo", [info] { Passes(info, 1, kFrameRate); }, 0.0});
    } else {
        m_Complete = false;
    }
}

ProgramPasses::~ProgramPasses() {
    for (cSimulation* world : m_Worlds) {
        world->Teardown();
        delete world;
    }
    g_world = nullptr;
    g_eventWorld = nullptr;
    g_gui = nullptr;
    delete g_font14B;
    g_font14B = nullptr;
    g_dx = nullptr;
    std::error_code error;
    fs::current_path(m_Previous, error);
    fs::remove_all(m_Folder, error);
}

cSimulation* ProgramPasses::NewWorld() {
    cSimulation* world = new cSimulation();
    m_Worlds.push_back(world);
    return world;
}
