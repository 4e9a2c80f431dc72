/*
 * Builds three simulation worlds, drives each into its state once in the constructor, and
 * registers a closure that renders one pass of it per frame. The worlds share the globals g_world
 * and g_eventWorld, so each closure points both at its own world before rendering, and the
 * workloads can run in any order. A world that misses its state adds no workload and clears
 * m_Complete, yet stays in m_Worlds for the destructor.
 */
#include "bench/program_passes.h"

#include <string>

#include "core/globals.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "simulation/simulation.h"

namespace {

// The pass rate a frame runs at: so high that nothing visibly moves between
// frames.
constexpr double kFrameRate = 1.0e7;

void MakeCurrent(cSimulation* world) {
    g_world = world;
    g_eventWorld = world;
}

void Passes(cSimulation* world, int count, double rate) {
    MakeCurrent(world);
    RenderPasses(count, rate);
}

}  // namespace

ProgramPasses::ProgramPasses(cDirectX* wrapper, const std::string& graphicsFolder)
    : m_Folder("brelk-bench-program", graphicsFolder) {
    g_dx = wrapper;
    g_font14B = new cFont(g_dx->device, kFont14BFile);

    cSimulation* setUp = NewWorld();
    MakeCurrent(setUp);
    BringToSetUp();
    m_Workloads.push_back({"ProgramSetUp", [setUp] { Passes(setUp, 1, kFrameRate); }, 0.0});

    cSimulation* flight = NewWorld();
    MakeCurrent(flight);
    if (BringToFlightWithArrows()) {
        m_Workloads.push_back({"ProgramFlight", [flight] { Passes(flight, 1, kFrameRate); }, 0.0});
    } else {
        m_Complete = false;
    }

    cSimulation* info = NewWorld();
    MakeCurrent(info);
    if (BringToInfoScreen()) {
        m_Workloads.push_back({"ProgramInfo", [info] { Passes(info, 1, kFrameRate); }, 0.0});
    } else {
        m_Complete = false;
    }
}

ProgramPasses::~ProgramPasses() {
    // The frame closures hold raw pointers to these worlds, so none may run after this.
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
}

cSimulation* ProgramPasses::NewWorld() {
    cSimulation* world = new cSimulation();
    m_Worlds.push_back(world);
    return world;
}
