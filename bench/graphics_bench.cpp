// Speed of the software device side by side with Mesa's llvmpipe on the same
// frames. Every workload is drawn by our device (on the calling thread; it
// has no worker threads) and replayed through OpenGL by two peer processes, one with llvmpipe's default threads and one
// with LP_NUM_THREADS=0; the clear is also set against a plain memset of the same buffer. Repetitions of all of these
// are interleaved in random order (the machines change speed in phases), and the table at the end gives the medians and
// the ratios, in wall time and in processor time summed over all threads of the process that drew (ours, or the peer's
// with llvmpipe's threads), and our time over the floor of a frame's work (a memset and one full-frame blend,
// bench/floor.h). The peer's picture of each workload is compared with ours first: a workload whose pictures differ by
// more than half a level per channel on average shows no ratio.
//
//   brelk_bench                      the default run (11 repetitions)
//   brelk_bench --benchmark_repetitions=21 --benchmark_filter=Busy
//   brelk_bench --pictures=DIR        also writes both pictures of every
//                                    workload there as PNG files
//   brelk_bench --span=avx2           our device on the span code given
//                                    (plain, sse2, avx2, avx512; the best
//                                    the processor has by default)
//   brelk_bench --compare-spans       also our frames on every span code the
//                                    processor has, interleaved, with a
//                                    table of their processor times
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/floor.h"
#include "bench/gl_peer_client.h"
#include "bench/process_time.h"
#include "bench/program_passes.h"
#include "bench/scene_file.h"
#include "bench/workloads.h"
#include "platform/graphics/raster_options.h"
#include "platform/graphics_platform.h"
#include "platform/win32/window_platform.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kAgreementLimit = 0.5;  // mean difference per channel, levels
constexpr double kMinTime = 0.1;         // seconds per repetition of one benchmark
constexpr const char* kDefaultRepetitions = "--benchmark_repetitions=11";

const char* const kOurs = "brelk";
const char* const kPeer = "llvmpipe";
const char* const kPeerOneThread = "llvmpipe_1thread";
const char* const kMemset = "memset";
const char* const kFloor = "floor";
const char* const kCpuCounter = "cpu";

// Mean absolute difference per colour channel (alpha left out: our target
// has none).
double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 1e9;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            sum += std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
        }
    }
    return sum / (double(a.size()) * 3.0);
}

// Keeps the median of every benchmark while printing as usual: wall time,
// and processor time where the benchmark counts it.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
                const auto cpu = run.counters.find(kCpuCounter);
                if (cpu != run.counters.end()) {
                    cpuMedians[run.run_name.function_name] = cpu->second.value * 1e3;
                }
            }
        }
    }
    std::map<std::string, double> medians;     // milliseconds
    std::map<std::string, double> cpuMedians;  // processor milliseconds per frame
};

// Processor seconds per iteration, for the table.
benchmark::Counter CpuCounter(double seconds) {
    return benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}

struct Peers {
    std::unique_ptr<GlPeer> all;
    std::unique_ptr<GlPeer> single;
    std::string renderer;
};

std::string PeerProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / "brelk_gl_peer").string();
}

bool StartPeers(const std::string& sceneFile, Peers* peers) {
    const std::string program = PeerProgram();
    std::string error;
    std::string renderer;
    peers->all = std::make_unique<GlPeer>();
    peers->single = std::make_unique<GlPeer>();
    if (!peers->all->Start(program, sceneFile, false, &peers->renderer, &error) ||
        !peers->single->Start(program, sceneFile, true, &renderer, &error)) {
        std::printf("OpenGL peer not available (%s); our device alone is measured\n", error.c_str());
        peers->all.reset();
        peers->single.reset();
        return false;
    }
    return true;
}

void RegisterOurs(const std::string& name, const Workload& workload,
                  platform::graphics::SpanPath path = platform::graphics::CurrentSpanPath()) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&workload, path](benchmark::State& state) {
                                     platform::graphics::SetSpanPath(path);
                                     const double start = ProcessCpuSeconds();
                                     for (auto _ : state) {
                                         workload.frame();
                                     }
                                     state.counters[kCpuCounter] = CpuCounter(ProcessCpuSeconds() - start);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(kMinTime);
}

void RegisterPeer(const std::string& name, const std::string& workload, GlPeer* peer) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [workload, peer](benchmark::State& state) {
                                     double cpuTotal = 0.0;
                                     for (auto _ : state) {
                                         double cpu = 0.0;
                                         const double seconds = peer->Frames(workload, 1, &cpu);
                                         if (seconds < 0.0) {
                                             state.SkipWithError("the peer stopped answering");
                                             break;
                                         }
                                         state.SetIterationTime(seconds);
                                         cpuTotal += cpu;
                                     }
                                     state.counters[kCpuCounter] = CpuCounter(cpuTotal);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(kMinTime);
}

// A plain fill of a buffer the size of the back buffer, for the clear.
void RegisterMemset() {
    benchmark::RegisterBenchmark((std::string(kMemset) + "/Clear").c_str(),
                                 [](benchmark::State& state) {
                                     std::vector<uint32_t> buffer(size_t(kWidth) * kHeight);
                                     int value = 0;
                                     for (auto _ : state) {
                                         std::memset(buffer.data(), value, buffer.size() * sizeof(uint32_t));
                                         benchmark::DoNotOptimize(buffer.data());
                                         benchmark::ClobberMemory();
                                         value = (value + 1) & 0xFF;
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(kMinTime);
}

// The floor of a frame: a clear and one full-frame blend (bench/floor.h).
void RegisterFloor() {
    benchmark::RegisterBenchmark((std::string(kFloor) + "/Frame").c_str(),
                                 [](benchmark::State& state) {
                                     std::vector<uint32_t> target(size_t(kWidth) * kHeight);
                                     std::vector<uint32_t> picture(target.size());
                                     for (size_t i = 0; i < picture.size(); ++i) {
                                         picture[i] = uint32_t(i * 2654435761u);
                                     }
                                     uint32_t color = 0;
                                     for (auto _ : state) {
                                         FloorFrame(target.data(), picture.data(), target.size(), color++);
                                         benchmark::DoNotOptimize(target.data());
                                         benchmark::ClobberMemory();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(kMinTime);
}

std::string Ratio(const std::map<std::string, double>& medians, const std::string& a, const std::string& b) {
    const auto x = medians.find(a);
    const auto y = medians.find(b);
    if (x == medians.end() || y == medians.end() || y->second <= 0.0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x->second / y->second);
    return text;
}

std::string Milliseconds(const std::map<std::string, double>& medians, const std::string& name) {
    const auto found = medians.find(name);
    if (found == medians.end()) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", found->second);
    return text;
}

void PrintTable(const std::vector<Workload>& workloads, const MedianReporter& reporter,
                const std::map<std::string, double>& agreement) {
    const std::map<std::string, double>& medians = reporter.medians;
    const std::map<std::string, double>& cpu = reporter.cpuMedians;
    std::printf(
        "\nMedians in ms; ratios are our time over the peer's (below 1: ours is faster); cpu is the\n"
        "processor time of the frame summed over all threads of the process that drew it.\n");
    std::printf("%-15s %9s %9s %9s %9s %9s %7s %9s %9s %9s %9s %9s\n", "workload", "brelk", "llvmpipe", "llvm-1",
                "b/llvm", "b/llvm-1", "diff", "cpu b", "cpu llvm", "cpu llvm1", "cpu b/l", "b/floor");
    const std::string floor = std::string(kFloor) + "/Frame";
    for (const Workload& w : workloads) {
        const std::string ours = std::string(kOurs) + "/" + w.name;
        const std::string peer = std::string(kPeer) + "/" + w.name;
        const std::string peerOne = std::string(kPeerOneThread) + "/" + w.name;
        const auto found = agreement.find(w.name);
        const bool agrees = found != agreement.end() && found->second < kAgreementLimit;
        char diff[32] = "-";
        if (found != agreement.end()) {
            std::snprintf(diff, sizeof diff, "%.3f", found->second);
        }
        const std::string toAll = agrees ? Ratio(medians, ours, peer) : "-";
        const std::string toOne = agrees ? Ratio(medians, ours, peerOne) : "-";
        const std::string cpuToAll = agrees ? Ratio(cpu, ours, peer) : "-";
        std::printf("%-15s %9s %9s %9s %9s %9s %7s %9s %9s %9s %9s %9s%s\n", w.name.c_str(),
                    Milliseconds(medians, ours).c_str(), Milliseconds(medians, peer).c_str(),
                    Milliseconds(medians, peerOne).c_str(), toAll.c_str(), toOne.c_str(), diff,
                    Milliseconds(cpu, ours).c_str(), Milliseconds(cpu, peer).c_str(),
                    Milliseconds(cpu, peerOne).c_str(), cpuToAll.c_str(), Ratio(medians, ours, floor).c_str(),
                    found != agreement.end() && !agrees ? "  pictures differ" : "");
    }
    std::printf("Clear over a memset of the same buffer: %s\n",
                Ratio(medians, std::string(kOurs) + "/Clear", std::string(kMemset) + "/Clear").c_str());
    std::printf("Floor (a memset and one full-frame blend): %s ms\n", Milliseconds(medians, floor).c_str());
}

void SavePicture(const std::string& folder, const std::string& name, const std::vector<uint32_t>& pixels) {
    std::string error;
    if (!platform::SavePixelsPNG(pixels.data(), kWidth, kHeight, folder + "/" + name + ".png", &error)) {
        std::printf("cannot write %s: %s\n", name.c_str(), error.c_str());
    }
}

const std::map<std::string, platform::graphics::SpanPath> kSpanPaths = {
    {"plain", platform::graphics::SpanPath::Plain},
    {"sse2", platform::graphics::SpanPath::Sse2},
    {"avx2", platform::graphics::SpanPath::Avx2},
    {"avx512", platform::graphics::SpanPath::Avx512}};

// The span code named on the command line; false for a name there is none of.
bool ChooseSpanPath(const std::string& name) {
    const auto found = kSpanPaths.find(name);
    if (found == kSpanPaths.end()) {
        return false;
    }
    platform::graphics::SetSpanPath(found->second);
    return true;
}

// With --compare-spans: our frames on every span code the processor has,
// interleaved with each other, and a table of their processor times.
void RegisterSpanComparison(const std::vector<Workload>& workloads) {
    for (const auto& [name, path] : kSpanPaths) {
        if (int(path) > int(platform::graphics::BestSpanPath())) {
            continue;
        }
        for (const Workload& w : workloads) {
            RegisterOurs(std::string(kOurs) + "_" + name + "/" + w.name, w, path);
        }
    }
}

void PrintSpanComparison(const std::vector<Workload>& workloads, const MedianReporter& reporter) {
    std::printf("\nProcessor time per frame in ms by span code (medians):\n%-15s", "workload");
    for (const auto& [name, path] : kSpanPaths) {
        if (int(path) <= int(platform::graphics::BestSpanPath())) {
            std::printf(" %9s", name.c_str());
        }
    }
    std::printf("\n");
    for (const Workload& w : workloads) {
        std::printf("%-15s", w.name.c_str());
        for (const auto& [name, path] : kSpanPaths) {
            if (int(path) <= int(platform::graphics::BestSpanPath())) {
                std::printf(" %9s",
                            Milliseconds(reporter.cpuMedians, std::string(kOurs) + "_" + name + "/" + w.name).c_str());
            }
        }
        std::printf("\n");
    }
}

// The command line with the default repetitions and interleaving unless
// given, and without our own options (--pictures=DIR and --compare-spans,
// which go to *options, and --span=NAME, which is chosen here; false for an
// unknown name).
struct Options {
    std::string pictures;
    bool compareSpans = false;
};

bool Arguments(int argc, char** argv, std::vector<std::string>* storage, Options* options, std::vector<char*>* out) {
    bool repetitions = false;
    bool interleaving = false;
    std::vector<char*>& arguments = *out;
    arguments = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
            options->pictures = argv[i] + 11;
            continue;
        }
        if (std::strcmp(argv[i], "--compare-spans") == 0) {
            options->compareSpans = true;
            continue;
        }
        if (std::strncmp(argv[i], "--span=", 7) == 0) {
            if (!ChooseSpanPath(argv[i] + 7)) {
                std::printf("unknown span code %s (plain, sse2, avx2, avx512)\n", argv[i] + 7);
                return false;
            }
            continue;
        }
        arguments.push_back(argv[i]);
        repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        interleaving = interleaving || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    }
    if (!repetitions) {
        storage->push_back(kDefaultRepetitions);
        storage->push_back("--benchmark_report_aggregates_only=true");
    }
    if (!interleaving) {
        storage->push_back("--benchmark_enable_random_interleaving=true");
    }
    for (std::string& extra : *storage) {
        arguments.push_back(extra.data());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> storage;
    Options options;
    std::vector<char*> arguments;
    if (!Arguments(argc, argv, &storage, &options, &arguments)) {
        return 1;
    }
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }

    // A window layer whose counter stands still, so that the program's passes
    // keep the rate they are given.
    std::string layerError;
    platform::UseScriptedWindowLayer("wait 1\n", &layerError);
    Workloads workloads(BRELK_GRAPHICS_DIR);
    auto program = std::make_unique<ProgramPasses>(workloads.Wrapper(), BRELK_GRAPHICS_DIR);
    if (!program->Complete()) {
        std::printf("some of the program's passes did not reach their state and are left out\n");
    }
    std::vector<Workload> all = workloads.All();
    all.insert(all.end(), program->All().begin(), program->All().end());
    char folder[] = "/tmp/brelk_bench.XXXXXX";
    if (!mkdtemp(folder)) {
        std::printf("cannot make a scratch folder\n");
        return 1;
    }
    const std::string sceneFile = std::string(folder) + "/scene.bin";

    // Capture each workload's frame as our device draws it and keep our picture.
    scene::File file;
    std::map<std::string, std::vector<uint32_t>> ourPictures;
    for (const Workload& w : all) {
        const int before = workloads.Capture().Unsupported();
        workloads.Capture().StartCapture(w.name, &file);
        w.frame();
        workloads.Capture().StopCapture();
        if (workloads.Capture().Unsupported() != before) {
            std::printf("%s: some calls cannot be replayed; its pictures will differ\n", w.name.c_str());
        }
        ourPictures[w.name] = workloads.Pixels();
    }
    const bool written = scene::Write(sceneFile, file);

    Peers peers;
    std::map<std::string, double> agreement;
    if (written && StartPeers(sceneFile, &peers)) {
        std::printf("Peer renderer: %s\n", peers.renderer.c_str());
        for (const Workload& w : all) {
            const std::vector<uint32_t> theirs =
                peers.all->Picture(w.name, std::string(folder) + "/peer.raw", size_t(kWidth) * kHeight);
            agreement[w.name] = MeanDifference(ourPictures[w.name], theirs);
            if (!options.pictures.empty()) {
                SavePicture(options.pictures, w.name + "_brelk", ourPictures[w.name]);
                SavePicture(options.pictures, w.name + "_llvmpipe", theirs);
            }
        }
    }

    for (const Workload& w : all) {
        RegisterOurs(std::string(kOurs) + "/" + w.name, w);
        if (peers.all) {
            RegisterPeer(std::string(kPeer) + "/" + w.name, w.name, peers.all.get());
            RegisterPeer(std::string(kPeerOneThread) + "/" + w.name, w.name, peers.single.get());
        }
    }
    if (options.compareSpans) {
        RegisterSpanComparison(all);
    }
    RegisterMemset();
    RegisterFloor();

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(all, reporter, agreement);
    if (options.compareSpans) {
        PrintSpanComparison(all, reporter);
    }

    peers.all.reset();
    peers.single.reset();
    program.reset();
    platform::ResetWindowLayer();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
