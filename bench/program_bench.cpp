// Speed of the program's own work on the real scene, on one thread: the
// world's construction from the committed picture set, and the main loop's
// rendered pass (RenderPass: BeginScene, FrameUpdate, EndScene, Present) in
// three states of the experiment: the set-up screen, a run in flight with the
// velocity arrows and the vector diagram on, and the info screen.
//
//   brelk_program_bench
//   brelk_program_bench --benchmark_repetitions=5 --benchmark_filter=Flight
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/globals.h"
#include "app/log.h"
#include "app/main_loop.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "drawables/texture_cache.h"
#include "gui/mouse.h"
#include "platform/win32/window_platform.h"
#include "simulation/simulation.h"

namespace {

namespace fs = std::filesystem;

// The pass rate the scene is brought into its state with, and the one it is
// timed at: so high that the run stays in flight for all timed passes.
constexpr double kSettingRate = 60.0;
constexpr double kTimingRate = 1.0e7;
constexpr int kPassesIntoFlight = 240;  // four seconds: ball B launched and rising
constexpr int64_t kCounterFrequency = 1;

constexpr int kInfoEvent = 17;

// The program's shared resources on a headless device, in a scratch folder
// that holds the picture set as .\Graphics.
class Program {
public:
    Program() {
        m_Folder = fs::temp_directory_path() / ("brelk-program-bench-" + std::to_string(getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        fs::create_directory_symlink(BRELK_GRAPHICS_DIR, m_Folder / "Graphics");
        fs::current_path(m_Folder);
        g_log.Open("Log.txt");
        // A counter that stands still: RenderPass keeps the rate it is given.
        std::string error;
        platform::UseScriptedWindowLayer("wait 1\n", &error);
        g_hWnd = reinterpret_cast<HWND>(0x1);
        g_dx = new cDirectX();
        g_font12 = new cFont(g_dx->device, ".\\Graphics\\Arial12.FNT");
        g_font14B = new cFont(g_dx->device, ".\\Graphics\\Arial14B.FNT");
    }

    ~Program() {
        DeleteWorld();
        delete g_font12;
        delete g_font14B;
        delete g_dx;
        g_font12 = g_font14B = nullptr;
        g_dx = nullptr;
        g_log.Close();
        platform::ResetWindowLayer();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(m_Folder);
    }

    void BuildWorld() {
        g_textureCache = new cTextureCache(g_dx->device);
        g_bytesLoaded = 0;
        g_world = new cSimulation();
    }

    void DeleteWorld() {
        if (g_world) {
            g_world->Teardown();
            delete g_world;
        }
        g_world = nullptr;
        g_eventWorld = nullptr;
        g_gui = nullptr;
        delete g_textureCache;
        g_textureCache = nullptr;
    }

    static void Passes(int count, double rate) {
        for (int i = 0; i < count; ++i) {
            g_frameRate = rate;
            RenderPass(kCounterFrequency);
        }
    }

    // A press and a release at a screen pixel, as the window procedure
    // delivers them (the client area is the picture: the mapping is 1025/1024).
    static void Click(int x, int y) { Drag(x, y, x, y); }
    static void Drag(int x0, int y0, int x1, int y1) {
        g_mouseX = x0;
        g_mouseY = y0;
        OnMouseMove();
        OnMouseDown();
        g_mouseX = x1;
        g_mouseY = y1;
        OnMouseMove();
        OnMouseUp();
    }

private:
    fs::path m_Folder;
};

void TimePasses(benchmark::State& state) {
    for (auto _ : state) {
        g_frameRate = kTimingRate;
        RenderPass(kCounterFrequency);
    }
}

void BM_WorldConstruction(benchmark::State& state) {
    Program program;
    for (auto _ : state) {
        program.BuildWorld();
        state.PauseTiming();
        program.DeleteWorld();
        state.ResumeTiming();
    }
}

void BM_PassSetUp(benchmark::State& state) {
    Program program;
    program.BuildWorld();
    Program::Passes(2, kSettingRate);
    TimePasses(state);
}

void BM_PassRunInFlightWithArrows(benchmark::State& state) {
    Program program;
    program.BuildWorld();
    Program::Passes(2, kSettingRate);
    Program::Drag(400, 490, 400, 560);  // tension the spring
    Program::Click(724, 744);           // velocity arrows and diagram on
    Program::Passes(1, kSettingRate);
    Program::Click(765, 618);           // Start
    Program::Passes(kPassesIntoFlight, kSettingRate);
    if (!g_world->m_Running) {
        state.SkipWithError("the run is no longer in flight");
        return;
    }
    TimePasses(state);
}

void BM_PassInfoScreen(benchmark::State& state) {
    Program program;
    program.BuildWorld();
    Program::Passes(2, kSettingRate);
    g_world->OnEvent(kInfoEvent);
    Program::Passes(2, kSettingRate);
    if (!g_world->m_InfoShown) {
        state.SkipWithError("the info screen is not shown");
        return;
    }
    TimePasses(state);
}

BENCHMARK(BM_WorldConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassRunInFlightWithArrows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassInfoScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
