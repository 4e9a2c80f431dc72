// Speed of the program's own work on the real scene, on one thread: the
// world's construction from the committed picture set, and the main loop's
// rendered pass (RenderPass: BeginScene, FrameUpdate, EndScene, Present) in
// three states of the experiment: the set-up screen, a run in flight with the
// velocity arrows and the vector diagram on, and the info screen.
//
//   brelk_program_bench
//   brelk_program_bench --benchmark_repetitions=5 --benchmark_filter=Flight
#include <benchmark/benchmark.h>

#include "app/main_loop.h"
#include "core/globals.h"
#include "simulation/simulation.h"
#include "tests/support/headless_program.h"

namespace {

// The pass rate the passes are timed at: so high that the run stays in
// flight for all timed passes.
constexpr double kTimingRate = 1.0e7;

// The program's shared resources on a headless device, in a scratch folder
// that holds the picture set as .\Graphics.
class Program : public HeadlessProgram {
public:
    Program() : HeadlessProgram("brelk-program-bench", BRELK_GRAPHICS_DIR) {}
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
    BringToSetUp();
    TimePasses(state);
}

void BM_PassRunInFlightWithArrows(benchmark::State& state) {
    Program program;
    program.BuildWorld();
    if (!BringToFlightWithArrows()) {
        state.SkipWithError("the run is no longer in flight");
        return;
    }
    TimePasses(state);
}

void BM_PassInfoScreen(benchmark::State& state) {
    Program program;
    program.BuildWorld();
    if (!BringToInfoScreen()) {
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
