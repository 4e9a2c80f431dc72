// Speed of the program's own work on the real scene: the world's
// construction from the committed picture set, set against the picture
// decoders' own time for the same files on one thread, and the main loop's
// rendered pass (RenderPass: BeginScene, FrameUpdate, EndScene, Present) in
// three states of the experiment: the set-up screen, a run in flight with the
// velocity arrows and the vector diagram on, and the info screen; and the
// drawing of a set-up pass without its Present (DrawPass), which
// scripts/bench-web sets against the same drawing in the browser.
//
//   brelk_program_bench
//   brelk_program_bench --benchmark_repetitions=5 --benchmark_filter=Flight
//   brelk_program_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "core/globals.h"
#include "platform/codec/image_codec.h"
#include "simulation/simulation.h"
#include "tools/harness/headless_program.h"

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

// The frame files of the picture set (a base name, two digits, .png or
// .jpg), the pictures the world decodes, each once, held in memory.
std::vector<std::vector<uint8_t>> FrameFiles() {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(BRELK_GRAPHICS_DIR)) {
        const std::string stem = entry.path().stem().string();
        const std::string extension = entry.path().extension().string();
        const bool numbered = stem.size() > 2 && std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1])) &&
                              std::isdigit(static_cast<unsigned char>(stem[stem.size() - 2]));
        if (numbered && (extension == ".png" || extension == ".jpg")) {
            names.push_back(entry.path());
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<std::vector<uint8_t>> files;
    for (const std::filesystem::path& name : names) {
        std::ifstream in(name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The floor of the world's construction: libpng and libjpeg decoding the
// set's frame files one after the other on one thread, from memory.
void BM_DecodePictureSet(benchmark::State& state) {
    const std::vector<std::vector<uint8_t>> files = FrameFiles();
    for (auto _ : state) {
        for (const std::vector<uint8_t>& file : files) {
            platform::codec::DecodedImage image;
            if (platform::codec::DecodeImage(file.data(), file.size(), false, &image) != D3D_OK) {
                state.SkipWithError("a frame file of the set does not decode");
                return;
            }
            benchmark::DoNotOptimize(image.pixels.data());
        }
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

void BM_DrawPassSetUp(benchmark::State& state) {
    Program program;
    program.BuildWorld();
    BringToSetUp();
    for (auto _ : state) {
        g_frameRate = kTimingRate;
        DrawPass();
    }
}

BENCHMARK(BM_WorldConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePictureSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassRunInFlightWithArrows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassInfoScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPassSetUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
