/*
 * Keeps two process-wide settings, the span path and the row stepping, in atomics created on first
 * use. The path starts at the widest one detected, and later requests are capped at that same
 * limit. Loads and stores are relaxed, so they order no other memory between threads.
 */
#include "platform/graphics/raster_options.h"

#include <atomic>

#include "platform/graphics/span_avx512.h"

namespace platform::graphics {
namespace {

SpanPath Detect() {
#if defined(BRELK_SPAN_AVX512)
    // All three feature sets must be present; a processor with only some of them falls through to
    // the AVX2 test.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) {
        return SpanPath::Avx512;
    }
#endif
#if defined(BRELK_SPAN_AVX2)
    if (__builtin_cpu_supports("avx2")) {
        return SpanPath::Avx2;
    }
#endif
#if defined(BRELK_SPAN_SSE2)
    return SpanPath::Sse2;
#else
    return SpanPath::Plain;
#endif
}

std::atomic<SpanPath>& Path() {
    static std::atomic<SpanPath> path{Detect()};
    return path;
}

std::atomic<bool>& Stepped() {
    static std::atomic<bool> stepped{true};
    return stepped;
}

}  // namespace

SpanPath BestSpanPath() {
    static const SpanPath best = Detect();
    return best;
}

void SetSpanPath(SpanPath path) {
    // Relies on SpanPath being declared from narrowest to widest: Avx512 (3) asked for where Avx2
    // (2) is best stores Avx2.
    Path().store(int(path) > int(BestSpanPath()) ? BestSpanPath() : path, std::memory_order_relaxed);
}

SpanPath CurrentSpanPath() {
    return Path().load(std::memory_order_relaxed);
}

void SetSteppedRows(bool stepped) {
    Stepped().store(stepped, std::memory_order_relaxed);
}

bool SteppedRows() {
    return Stepped().load(std::memory_order_relaxed);
}

}  // namespace platform::graphics
